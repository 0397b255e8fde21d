/*
 * Implements the line-macro editor: a dialog with a combo box that lists a new-macro entry
 * followed by the macro files of the resolved macro folder, and a plain-text box with a painted
 * line-number margin. Entry 0 stands for a new macro and entry i for macros_[i-1]; current_ holds
 * the entry whose text is in the box. The list is filled and loaded only on the first show, then
 * the box jumps to the error line if one was given. An enabled 保存する button serves as the
 * unsaved-edits flag: choosing another entry or closing asks first, and each save refills the list
 * and reselects the saved file.
 */
#include "app/windows/macro_edit_dialog.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <cstring>

#include "app/qt_services/qt_text.h"
#include "linemacro/ty_macro.h"
#include "platform/dialogs.h"
#include "settings/settings_storage.h"
#include "text/encoding.h"
#include "text/system_reason.h"

namespace zelmora::app {

namespace {

const char* const kNewMacro = " ---- 新規マクロ ----";

// Only ASCII letters change, so bytes of multibyte characters (all 0x80 or above) are left as they
// are; it backs the case-insensitive name match.
std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The box's lines as CP932; false when a character cannot be stored.
bool MemoLines(const QString& textValue, std::vector<std::string>& lines) {
    // "A\nB\n" splits into "A", "B" and "", and the trailing empty part is dropped, giving two
    // lines; an empty box gives no lines at all.
    QStringList parts = textValue.split('\n');
    // A text that ends with a line end has no further empty line, as it was read.
    if (!parts.isEmpty() && parts.back().isEmpty()) parts.removeLast();
    lines.clear();
    // One character with no CP932 form aborts the whole conversion, and the caller then refuses to
    // save.
    try {
        for (const QString& part : parts)
            lines.push_back(text::Utf8ToSjis(part.toStdString(), text::Unmappable::Refuse));
    } catch (const text::EncodingError&) {
        return false;
    }
    return true;
}

}  // namespace

// A child of the memo laid over the strip that setViewportMargins keeps free; its size and
// painting come from the memo.
class LineNumberMargin : public QWidget {
  public:
    explicit LineNumberMargin(TMacroMemo* memo) : QWidget(memo), memo_(memo) {}
    QSize sizeHint() const override { return {memo_->MarginWidth(), 0}; }

  protected:
    void paintEvent(QPaintEvent* event) override { memo_->PaintMargin(event); }

  private:
    TMacroMemo* memo_;
};

TMacroMemo::TMacroMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    margin_ = new LineNumberMargin(this);
    margin_->setObjectName("LineNumbers");
    // A change in line count can add or drop a digit, so the reserved strip is recomputed.
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(MarginWidth(), 0, 0, 0); });
    // A nonzero dy means the text scrolled and the numbers move with it; otherwise only the strip
    // beside the changed rectangle is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            margin_->scroll(0, dy);
        else
            margin_->update(0, rect.y(), margin_->width(), rect.height());
    });
    setViewportMargins(MarginWidth(), 0, 0, 0);
}

// At least three digit widths plus 8 pixels: up to 999 lines the width stays fixed, while 1234
// lines give four digits, 8 + 4 × the width of '9'.
int TMacroMemo::MarginWidth() const {
    int digits = static_cast<int>(QString::number(qMax(1, blockCount())).size());
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(3, digits);
}

void TMacroMemo::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    QRect area = contentsRect();
    margin_->setGeometry(QRect(area.left(), area.top(), MarginWidth(), area.height()));
}

void TMacroMemo::PaintMargin(QPaintEvent* event) {
    QPainter painter(margin_);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // Walks from the first visible block until past the bottom of the area to repaint, with top in
    // viewport coordinates through contentOffset, drawing only blocks that overlap that area.
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int height = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && top + height >= event->rect().top())
            painter.drawText(0, top, margin_->width() - 4, height, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        top += qRound(blockBoundingRect(block).height());
        block = block.next();
    }
}

void TMacroMemo::GoToLine(int line) {
    // line is 1-based; 0 or below becomes the first block, and a line past the end gives an
    // invalid block, which falls back to the first.
    QTextBlock block = document()->findBlockByNumber(qMax(0, line - 1));
    QTextCursor cursor(block.isValid() ? block : document()->firstBlock());
    setTextCursor(cursor);
    centerCursor();
}

TDlgMacroEdit::TDlgMacroEdit(std::string preselected, int errorLine, QWidget* parent)
    : QDialog(parent), preselected_(std::move(preselected)), errorLine_(errorLine) {
    setObjectName("DlgMacroEdit");
    setWindowTitle(U("行マクロ編集"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel(U("行マクロ選択"), this);
    Label1->setObjectName("Label1");
    cmbMacro = new QComboBox(this);
    cmbMacro->setObjectName("cmbMacro");
    cmbMacro->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbMacro->setMinimumContentsLength(40);
    Label1->setBuddy(cmbMacro);
    top->addWidget(Label1);
    top->addWidget(cmbMacro, 1);
    layout->addLayout(top);
    Memo1 = new TMacroMemo(this);
    Memo1->setObjectName("Memo1");
    Memo1->setAccessibleName(U("行マクロ"));
    layout->addWidget(Memo1, 1);
    btnSave = new QPushButton(U("保存する"), this);
    btnSave->setObjectName("btnSave");
    btnSave->setAutoDefault(false);
    btnClose = new QPushButton(U("閉じる"), this);
    btnClose->setObjectName("btnClose");
    btnClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    resize(640, 480);

    // loading_ keeps the setPlainText of Load from counting as an edit.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) btnSave->setEnabled(true);
    });
    // activated fires only on the user's choice, not on setCurrentIndex, so the reselections made
    // in ChooseEntry and WriteName do not re-enter it.
    connect(cmbMacro, &QComboBox::activated, this, &TDlgMacroEdit::ChooseEntry);
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    // Closing goes through reject so the question about unsaved edits applies to 閉じる as it does to
    // Esc.
    connect(btnClose, &QPushButton::clicked, this, &TDlgMacroEdit::reject);
    btnSave->setEnabled(false);
}

// Runs once, on the first show; the error line is applied only when an existing macro, not the new
// entry, was loaded.
void TDlgMacroEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FillList(preselected_);
    Load(cmbMacro->currentIndex());
    if (current_ > 0 && errorLine_ > 0) Memo1->GoToLine(errorLine_);
}

// Returns a combo index, list position + 1: an exact match first, then one ignoring ASCII case; an
// empty or unknown name gives 0. With macros_ {"a.lmc", "B.LMC"}, "b.lmc" has no exact match and
// matches "B.LMC", giving 2.
int TDlgMacroEdit::EntryOf(const std::string& fileName) const {
    if (fileName.empty()) return 0;
    for (size_t i = 0; i < macros_.size(); ++i)
        if (macros_[i].fileName == fileName) return static_cast<int>(i) + 1;
    for (size_t i = 0; i < macros_.size(); ++i)
        if (AsciiUpper(macros_[i].fileName) == AsciiUpper(fileName)) return static_cast<int>(i) + 1;
    return 0;
}

// The folder and the file list are read again on every fill, so files added or removed meanwhile
// appear; the blocker keeps clear and addItem from emitting the combo's signals.
void TDlgMacroEdit::FillList(const std::string& selectName) {
    folder_ = settings::ResolveMacroFolder();
    macros_ = linemacro::ListMacroFiles(folder_);
    QSignalBlocker block(cmbMacro);
    cmbMacro->clear();
    cmbMacro->addItem(U(kNewMacro));
    for (const auto& macro : macros_) cmbMacro->addItem(Q(linemacro::MacroListEntry(macro)));
    cmbMacro->setCurrentIndex(EntryOf(selectName));
}

void TDlgMacroEdit::Load(int index) {
    current_ = index;
    loading_ = true;
    Memo1->clear();
    // Lines are joined with "\n" and the last one removed, so the box has no extra empty line,
    // matching MemoLines, which drops it again on save.
    if (index > 0) {
        std::string content;
        for (const auto& line :
             linemacro::ReadMacroLines(folder_ + "/" + macros_[index - 1].fileName))
            content.append(line).append("\n");
        if (!content.empty()) content.pop_back();
        Memo1->setPlainText(Q(content));
    }
    loading_ = false;
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->setFocus();
    // A freshly loaded text counts as unchanged.
    btnSave->setEnabled(false);
}

void TDlgMacroEdit::ChooseEntry(int index) {
    if (index == current_ || index < 0) return;
    std::string chosen = index > 0 ? macros_[index - 1].fileName : "";
    // Answering No or a failed save puts the combo back on the loaded entry and keeps the edits in
    // the box.
    if (btnSave->isEnabled()) {
        if (!Ask("編集内容を保存しますか？") || !Save()) {
            cmbMacro->setCurrentIndex(current_);
            return;
        }
    }
    // A save refills the list: the chosen macro is found again by its name.
    int entry = index > 0 ? EntryOf(chosen) : 0;
    cmbMacro->setCurrentIndex(entry);
    Load(entry);
}

bool TDlgMacroEdit::Save() {
    // An existing macro is written under its own name without the extension question; a new one
    // asks for a name until a write succeeds, and a cancel or empty answer leaves it unsaved.
    if (current_ > 0) return WriteName(macros_[current_ - 1].fileName, false);
    for (;;) {
        std::optional<std::string> answer = platform::CurrentDialogs().InputBox(
            text::J("マクロの名前指定"), text::J("保存するマクロの名前を指定してください"), "");
        if (!answer || answer->empty()) return false;
        // The answer is CP932 like every core text; the file name is a file-system name.
        std::string name = text::SjisToUtf8(*answer);
        if (WriteName(name, true)) return true;
    }
}

// Checks the name, asks about a foreign extension (new names only), finds an existing file
// ignoring case and asks before overwriting it, converts the text, writes it and refills the list.
bool TDlgMacroEdit::WriteName(std::string name, bool extensionQuestion) {
    if (!linemacro::IsPlainMacroName(name)) {
        Tell("マクロの名前には「/」を含めることも「.」や「..」だけにすることもできません。");
        return false;
    }
    if (extensionQuestion && linemacro::HasForeignExtension(name) &&
        !Ask("行マクロの拡張子は \".LMC\" です。\r拡張子を変更してよろしいですか？"))
        return false;
    if (extensionQuestion) name = linemacro::WithMacroExtension(name);
    // Names differing only in letter case are one macro, as the lists show them.
    std::string path = linemacro::FindMacroFile(folder_, name);
    if (!path.empty()) {
        if (!Ask("同じ名前のマクロが存在します。\r上書きしてよろしいですか？")) return false;
    } else {
        path = folder_ + "/" + name;
    }
    std::vector<std::string> lines;
    if (!MemoLines(Memo1->toPlainText(), lines)) {
        Tell("行マクロに、保存できない文字が含まれています。");
        return false;
    }
    // A nonzero result is a system error code, given to the user as SystemReason's text along with
    // the folder.
    if (int error = linemacro::WriteMacroFile(path, lines); error != 0) {
        Tell("行マクロを保存できませんでした。\r\r  ﾌｫﾙﾀﾞｰ : " + folder_ + "\r  " +
             text::SjisToUtf8(text::SystemReason(error)));
        return false;
    }
    // The file name is taken from the found or built path, so an existing file differing only in
    // case is reselected by its real name.
    std::string saved = path.substr(path.rfind('/') + 1);
    // After saving a new macro the refill selects entry 0, so the box stays on the new entry and a
    // later save asks for a name again.
    FillList(current_ > 0 ? saved : "");
    // current_ follows the refilled list, where the saved file may now sit at another position.
    if (current_ > 0) current_ = cmbMacro->currentIndex();
    btnSave->setEnabled(false);
    return true;
}

// Messages are written in UTF-8 here and converted with substitution, since the dialog service
// takes CP932 text.
bool TDlgMacroEdit::Ask(const std::string& utf8Text) {
    return platform::CurrentDialogs().MessageBox(
               text::Utf8ToSjis(utf8Text, text::Unmappable::Substitute), "",
               {platform::Buttons::YesNo, platform::Icon::Question}) == platform::Answer::Yes;
}

void TDlgMacroEdit::Tell(const std::string& utf8Text) {
    platform::CurrentDialogs().MessageBox(text::Utf8ToSjis(utf8Text, text::Unmappable::Substitute),
                                          "", {platform::Buttons::Ok, platform::Icon::Information});
}

void TDlgMacroEdit::reject() {
    // With unsaved edits, No keeps the dialog open.
    if (btnSave->isEnabled() && !Ask("編集内容を廃棄して終了してよろしいですか？")) return;
    QDialog::reject();
}

// Built on the stack for each call, shown modally and freed when it closes.
void ShowMacroEdit(QWidget* parent, const std::string& preselected, int errorLine) {
    TDlgMacroEdit editor(preselected, errorLine, parent);
    editor.exec();
}

}  // namespace zelmora::app
