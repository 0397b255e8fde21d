// What the search pages share.

#include "app/pages/search_page.h"

#include <exception>

#include "platform/dialogs.h"
#include "text/encoding.h"

namespace zelmora::app {

address::DictionarySelection KindChoice::Selection() const {
    // Both boxes give Both and only 一般 gives General; any other state, including neither box
    // checked, gives Business.
    if (general && business) return address::DictionarySelection::Both;
    if (general) return address::DictionarySelection::General;
    return address::DictionarySelection::Business;
}

SearchPage::SearchPage(const PageContext& context) : context_(context) {}

void SearchPage::AddGridSlot(QVBoxLayout& pageLayout) {
    gridSlot_ = new QVBoxLayout;
    // The stretch factor 1 gives the grid slot all the height the page's own controls leave.
    pageLayout.addLayout(gridSlot_, 1);
}

void SearchPage::Information(const char* message) {
    // The UTF-8 message goes through text::J before the dialog, and the caption is left empty.
    platform::CurrentDialogs().MessageBox(text::J(message), "",
                                          {platform::Buttons::Ok, platform::Icon::Information});
}

void Guard(const std::function<void()>& command) {
    // Only std::exception and its subclasses are caught; anything else leaves Guard.
    try {
        command();
    } catch (const std::exception& e) {
        // Core errors carry the system's CP932 message text.
        platform::CurrentDialogs().MessageBox(e.what(), "",
                                              {platform::Buttons::Ok, platform::Icon::Error});
    }
}

}  // namespace zelmora::app
