// TfrmZLMR: copying the selected row, the copy pop-up menu and the 編集 commands.

#include <QApplication>

#include "app/links/auto_search.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/main_window.h"
#include "platform/dialogs.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::app {

using text::J;

// Two cases give an empty text after telling the user to pick a row first: an empty grid, or a
// grid with no selected row.
SjisString TfrmZLMR::BuildCopyText(int mode) {
    const address::GridRow* row = GR1->SelectedRow();
    if (Count() == 0 || !row) {
        platform::CurrentDialogs().MessageBox(J("最初に、コピーする行を選んでください"), "",
                                              {platform::Buttons::Ok});
        return {};
    }
    // The omit list is taken from the current rules into a local copy of the options, so
    // copyOptions_ itself never holds it.
    address::CopyOptions options = copyOptions_;
    options.omitList = rules_.omitList;
    return address::BuildCopyText(*row, mode, options);
}

void TfrmZLMR::ShowCopyLayout(const SjisString& layout) {
    // The layout まとめてコピー uses and the panel text are set together; ShownCopyLayout reads the panel
    // back.
    copyOptions_.layout = layout;
    pnlCopy->setText(Q(layout));
}

QString TfrmZLMR::ShownCopyLayout() const {
    return pnlCopy->text();
}

void TfrmZLMR::CopyToClipboard(int mode) {
    // When nothing is selected, BuildCopyText has already shown its message and returns an empty
    // text.
    SjisString text = BuildCopyText(mode);
    CurrentClipboard().SetText(text);  // an empty text leaves the clipboard empty
}

void TfrmZLMR::UpdateCopyMenu() {
    // Every action starts disabled, so an empty grid leaves the whole copy menu off.
    for (QAction* action : copyActions) action->setEnabled(false);
    const address::GridRow* row = GR1->SelectedRow();
    if (Count() == 0) return;
    for (int mode : {address::kCopyLayout, address::kCopyCode, address::kCopyPrefecture,
                     address::kCopyCity, address::kCopyTown})
        copyActions[mode]->setEnabled(true);
    // A row whose name is not blank counts as a business row: it gets the name items, and other
    // rows get the city and town readings. With no selected row this is false, so the readings are
    // enabled.
    bool business = row && !text::TrimBlanks(row->name).empty();
    copyActions[address::kCopyName]->setEnabled(business);
    copyActions[address::kCopyNameReading]->setEnabled(business);
    copyActions[address::kCopyCityReading]->setEnabled(!business);
    copyActions[address::kCopyTownReading]->setEnabled(!business);
}

namespace {

TRetEdit* FocusedEdit() {
    return qobject_cast<TRetEdit*>(QApplication::focusWidget());
}

}  // namespace

void TfrmZLMR::UpdateEditMenu() {
    // Paste ends up enabled whenever a TRetEdit has the focus; copy and cut also need selected
    // text.
    for (QAction* a : {M_CopyField, M_Cut, M_Paste}) a->setEnabled(true);
    TRetEdit* edit = FocusedEdit();
    if (!edit) {
        for (QAction* a : {M_CopyField, M_Cut, M_Paste}) a->setEnabled(false);
        return;
    }
    if (!edit->hasSelectedText()) {
        M_CopyField->setEnabled(false);
        M_Cut->setEnabled(false);
    }
}

// The auto-search stays on through the window's own copies: it never takes them as input.
void TfrmZLMR::EditCopy() {
    // Ctrl+C in the grid copies the selected row as まとめてコピー does.
    if (QApplication::focusWidget() == GR1) {
        CopyToClipboard(address::kCopyLayout);
        return;
    }
    // Any other focused widget that is not a TRetEdit copies nothing.
    if (TRetEdit* edit = FocusedEdit()) edit->CopySelection();
}

void TfrmZLMR::EditCut() {
    if (TRetEdit* edit = FocusedEdit()) edit->CutSelection();
}

void TfrmZLMR::EditPaste() {
    if (TRetEdit* edit = FocusedEdit()) edit->PasteFromClipboard();
}

}  // namespace zelmora::app
