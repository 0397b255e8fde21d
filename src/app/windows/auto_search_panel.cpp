/*
 * Implements the frameless modal panel in which the clipboard auto-search kind is chosen. A click
 * on a radio button goes through ChooseKind, which loads the line macros first for the third kind.
 * If there are none, it puts the radio buttons back to the kind held before and leaves kind_
 * unchanged. kind_ is the shared state read by Kind, MacroFileName and Ok, and it stays -1 until a
 * kind has been chosen. Ok refuses to accept without a kind, or for the macro kind without a
 * selected macro.
 */
#include "app/windows/auto_search_panel.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "app/qt_services/qt_text.h"
#include "platform/dialogs.h"
#include "settings/settings_storage.h"
#include "text/encoding.h"

namespace zelmora::app {

using text::J;

namespace {

void Message(const char* text) {
    platform::CurrentDialogs().MessageBox(J(text), "", {platform::Buttons::Ok});
}

}  // namespace

TAutoSearchPanel::TAutoSearchPanel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("ppHenkan");
    setWindowTitle(U("自動検索の種類を選ぶ"));
    setModal(true);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);

    grpKind_ = new QGroupBox(U("自動検索の種類を選ぶ"), frame);
    grpKind_->setObjectName("grpKind");
    auto* kinds = new QVBoxLayout(grpKind_);
    const char* names[] = {"rbCodeToAddress", "rbAddressToCode", "rbLineMacro"};
    const char* captions[] = {"郵便番号 → 住所", "住所 → 郵便番号",
                              "行マクロ実行(ｸﾘｯﾌﾟﾎﾞｰﾄﾞ→ｸﾘｯﾌﾟﾎﾞｰﾄﾞ)"};
    group_ = new QButtonGroup(this);
    // Button ids 0 to 2 equal the kind numbers, so idClicked hands ChooseKind the kind directly.
    for (int kind = 0; kind < 3; ++kind) {
        rbKind_[kind] = new QRadioButton(U(captions[kind]), grpKind_);
        rbKind_[kind]->setObjectName(names[kind]);
        group_->addButton(rbKind_[kind], kind);
        kinds->addWidget(rbKind_[kind]);
    }
    cmbMacro_ = new QComboBox(grpKind_);
    cmbMacro_->setObjectName("cmbMacro");
    cmbMacro_->setAccessibleName(U("行マクロ"));
    cmbMacro_->setMinimumWidth(420);
    // Enabled only while kind 2 is held; ChooseKind and ShowKind keep this in step with kind_.
    cmbMacro_->setEnabled(false);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(cmbMacro_, 1);
    kinds->addLayout(indented);
    layout->addWidget(grpKind_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK_ = new QPushButton(U("ＯＫ"), frame);
    btnOK_->setObjectName("btnOK");
    btnOK_->setDefault(true);
    btnCancel_ = new QPushButton(U("ｷｬﾝｾﾙ"), frame);
    btnCancel_->setObjectName("btnCancel");
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    layout->addLayout(buttons);

    connect(group_, &QButtonGroup::idClicked, this, &TAutoSearchPanel::ChooseKind);
    // A long description is cut in the closed box: its hint shows it whole.
    connect(cmbMacro_, &QComboBox::currentTextChanged, cmbMacro_, &QWidget::setToolTip);
    connect(btnOK_, &QPushButton::clicked, this, &TAutoSearchPanel::Ok);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TAutoSearchPanel::MacroFileName() const {
    int index = cmbMacro_->currentIndex();
    // Empty for kinds other than 2, and while no row is selected, which is the state FillMacroList
    // leaves by setting the index to -1.
    if (kind_ != 2 || index < 0 || index >= static_cast<int>(macros_.size())) return {};
    return macros_[index].fileName;
}

void TAutoSearchPanel::ChooseKind(int kind) {
    // The list is reloaded on every click of kind 2, so macros added to the folder since the last
    // click appear.
    if (kind == 2 && !FillMacroList()) {
        Message("定義された行マクロが見つかりません");
        ShowKind();  // the previous kind again
        return;
    }
    kind_ = kind;
    cmbMacro_->setEnabled(kind == 2);
}

bool TAutoSearchPanel::FillMacroList() {
    macros_ =
        linemacro::ListMacroFiles(settings::ResolveMacroFolder(), linemacro::MacroOrder::Sorted);
    cmbMacro_->clear();
    int widest = 0;
    for (const auto& macro : macros_) {
        QString entry = Q(linemacro::MacroListEntry(macro));
        cmbMacro_->addItem(entry);
        // Each entry's width, measured in the combo box's font, sets how wide the drop-down list
        // must be.
        widest = std::max(widest, cmbMacro_->fontMetrics().horizontalAdvance(entry));
    }
    // The drop-down shows the whole description even where the box cuts it.
    cmbMacro_->view()->setMinimumWidth(widest + 40);
    cmbMacro_->setCurrentIndex(-1);  // the user picks one
    return !macros_.empty();
}

void TAutoSearchPanel::ShowKind() {
    group_->setExclusive(false);  // so that no button may be checked
    for (int kind = 0; kind < 3; ++kind) rbKind_[kind]->setChecked(kind == kind_);
    group_->setExclusive(true);
    cmbMacro_->setEnabled(kind_ == 2);
}

void TAutoSearchPanel::Ok() {
    if (kind_ < 0) {
        // A watcher without a kind would run an empty macro name on every copy.
        Message("自動検索の種類を選んでください。");
        return;
    }
    // This checks the selection, not only the kind, so a freshly reloaded list with no row picked
    // is refused here.
    if (kind_ == 2 && MacroFileName().empty()) {
        Message("実行する行マクロが指定されていません");
        return;
    }
    accept();
}

}  // namespace zelmora::app
