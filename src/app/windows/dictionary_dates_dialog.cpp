/*
 * Builds the modal "辞書の日付" window: two bold navy labels, each holding the text DictionaryDateLabel
 * makes for one record file of the folder (general first, then business), stacked above a centred
 * OK button that accepts the dialog. ShowDictionaryDates creates the window on the stack, so each
 * call builds it afresh from the files as they are at that moment and frees it when it closes.
 */
#include "app/windows/dictionary_dates_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/qt_services/qt_text.h"
#include "dictionary/dictionary_dates.h"

namespace zelmora::app {

namespace {

// The colour is set through the palette's WindowText role, and mouse selection lets the user copy
// a date out of the label.
QLabel* DateLabel(const char* name, const std::string& text, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));  // navy
    label->setPalette(palette);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

TdlgTimeStamp::TdlgTimeStamp(const std::string& folder, QWidget* parent) : QDialog(parent) {
    setObjectName("dlgTimeStamp");
    setWindowTitle(U("辞書の日付"));
    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the window take the layout's size hint and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Label1 = DateLabel("Label1",
                       dictionary::DictionaryDateLabel(
                           "一般用辞書 ", folder + "/" + dictionary::kGeneralRecordFile),
                       this);
    Label2 = DateLabel("Label2",
                       dictionary::DictionaryDateLabel(
                           "大口事業者用辞書 ", folder + "/" + dictionary::kBusinessRecordFile),
                       this);
    layout->addWidget(Label1);
    layout->addSpacing(8);
    layout->addWidget(Label2);
    layout->addSpacing(8);
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    // As the default button, OK is the one that Enter presses.
    OKBtn->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OKBtn);
    row->addStretch();
    layout->addLayout(row);
    setMinimumWidth(260);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowDictionaryDates(QWidget* parent, const std::string& folder) {
    TdlgTimeStamp window(folder, parent);
    window.exec();
}

}  // namespace zelmora::app
