#pragma once
// TAboutBox: "バージョン情報". The program, its version and Qt's, the dates of both
// dictionaries and where the program folder is.

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <string>

namespace zelmora::app {

// The program's icon: the desktop theme's "zelmora" when installed, else a postal mark
// drawn in the same colours.
QIcon ProgramIcon();

// The version of this build ("0.1" ...).
QString ProgramVersion();

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(const std::string& folder, QWidget* parent = nullptr);

  private:
    QLabel *ProgramIconLabel, *ProductName, *Version, *Comments, *Dates, *Folder;
    QPushButton* OKButton;
};

void ShowAbout(QWidget* parent, const std::string& folder);

}  // namespace zelmora::app
