#pragma once
// Page 郵便番号検索: txtYubin searches the prefix typed so far at each key, tbReFind
// searches it again.

#include <QElapsedTimer>
#include <QString>
#include <QToolButton>
#include <functional>

#include "app/controls/enter_controls.h"
#include "app/pages/search_page.h"

namespace zelmora::app {

class PostalPage : public SearchPage {
    Q_OBJECT
  public:
    explicit PostalPage(const PageContext& context);

    // Searches the prefix of txtYubin (or clears the grid).
    void Search();
    // Puts a code into txtYubin, which searches it; the same code again is searched anew.
    void EnterCode(const QString& code);
    void FocusFirstField() override;
    void RepeatSearch() override { Search(); }

    // Tests and the timing log: called with the prefix, the row count and the time from
    // the key press in txtYubin to the grid drawn with the rows.
    std::function<void(const QString&, int, qint64)> onSearchShown;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ReportWhenDrawn(const std::string& prefix);

    TPostalEdit* txtYubin;
    QToolButton* tbReFind;
    QElapsedTimer keyTimer_;
};

}  // namespace zelmora::app
