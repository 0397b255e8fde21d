/*
 * Builds the modal About dialog, along with the program's icon and version string. The icon comes
 * from the desktop theme under "zelmora", falling back to pixmaps drawn here at four sizes. The
 * version comes from the ZELMORA_VERSION macro. The dialog places the icon beside the name,
 * version and description, then lists the two dictionaries' date lines and the program folder, all
 * as mouse-selectable labels.
 */
#include "app/windows/about_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QtGlobal>

#include "app/qt_services/qt_text.h"
#include "dictionary/dictionary_dates.h"

#ifndef ZELMORA_VERSION
// Builds that do not define the macro report this word as their version.
#define ZELMORA_VERSION "unknown"
#endif

namespace zelmora::app {

namespace {

// Draws a rounded red square with a white postal mark centred on it, scaled to the size: for size
// 48 the corner radius is 8 and the glyph's pixel size is 36.
QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    // The transparent fill keeps the rounded corners see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 30, 40));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(size * 3 / 4);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, U("〒"));
    return pixmap;
}

QLabel* Line(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

QIcon ProgramIcon() {
    // An installed program has its icon in the desktop's theme; the build folder draws it.
    QIcon drawn;
    // Each size gives Qt a ready pixmap to pick when the icon is requested at that size, so small
    // icons are not scaled down.
    for (int size : {16, 32, 48, 64}) drawn.addPixmap(DrawIcon(size));
    return QIcon::fromTheme("zelmora", drawn);
}

QString ProgramVersion() {
    return QString::fromLatin1(ZELMORA_VERSION);
}

TAboutBox::TAboutBox(const std::string& folder, QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle(U("バージョン情報"));
    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take exactly its layout's size hint, so the user cannot resize
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* top = new QGridLayout;
    ProgramIconLabel = new QLabel(this);
    ProgramIconLabel->setObjectName("ProgramIcon");
    ProgramIconLabel->setPixmap(ProgramIcon().pixmap(48, 48));
    // The icon spans the three text rows in column 0, held to the top.
    top->addWidget(ProgramIconLabel, 0, 0, 3, 1, Qt::AlignTop);
    ProductName = Line("ProductName", U("Zelmora！"), this);
    QFont big = ProductName->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    ProductName->setFont(big);
    Version = Line(
        "Version",
        U("バージョン %1 （Qt %2）").arg(ProgramVersion(), QString::fromLatin1(qVersion())), this);
    Comments = Line("Comments", U("郵便番号と住所の検索・変換ツール"), this);
    top->addWidget(ProductName, 0, 1);
    top->addWidget(Version, 1, 1);
    top->addWidget(Comments, 2, 1);
    top->setColumnMinimumWidth(0, 60);
    layout->addLayout(top);
    layout->addSpacing(6);
    QString dates = QString::fromStdString(
        dictionary::DictionaryDateLabel("一般用辞書",
                                        folder + "/" + dictionary::kGeneralRecordFile) +
        "\n" +
        dictionary::DictionaryDateLabel("大口事業者用辞書",
                                        folder + "/" + dictionary::kBusinessRecordFile));
    Dates = Line("Dates", dates, this);
    Folder = Line("Folder", U("プログラムフォルダー：\n    %1").arg(QString::fromStdString(folder)),
                  this);
    layout->addWidget(Dates);
    layout->addWidget(Folder);
    OKButton = new QPushButton(U("ＯＫ"), this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OKButton);
    row->addStretch();
    layout->addLayout(row);
    setMinimumWidth(320);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowAbout(QWidget* parent, const std::string& folder) {
    // Held on the stack: exec blocks until OK or close, and the box is destroyed on return.
    TAboutBox box(folder, parent);
    box.exec();
}

}  // namespace zelmora::app
