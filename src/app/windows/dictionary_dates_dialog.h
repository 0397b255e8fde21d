#pragma once
// TdlgTimeStamp: "辞書の日付", how old the two dictionaries of the program folder are (the
// date of the published file each was built from).

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

namespace zelmora::app {

class TdlgTimeStamp : public QDialog {
    Q_OBJECT
  public:
    explicit TdlgTimeStamp(const std::string& folder, QWidget* parent = nullptr);

  private:
    QLabel *Label1, *Label2;  // general, business
    QPushButton* OKBtn;
};

// Builds the window afresh, shows it modally and frees it.
void ShowDictionaryDates(QWidget* parent, const std::string& folder);

}  // namespace zelmora::app
