/*
 * Gives sidebar selections their accessors and a hash whose leading tag keeps a display's hash
 * apart from a page's.
 */
#include "LumentaApp/State/SidebarItem.h"

#include <functional>
#include <string_view>

namespace lumenta {

namespace {
// Mixes value into seed through shifts of seed, so the result depends on the order of the two
// inputs.
size_t combine(size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }
}  // namespace

const std::string& SidebarItem::displayID() const {
    // A static empty string, so a reference can still be returned for a page.
    static const std::string none;
    const auto* id = std::get_if<std::string>(&value_);
    return id ? *id : none;
}

AppPage SidebarItem::pageValue() const {
    const auto* page = std::get_if<AppPage>(&value_);
    return page ? *page : AppPage::arrangement;
}

size_t SidebarItem::hash() const {
    if (const auto* id = std::get_if<std::string>(&value_)) {
        return combine(std::hash<int>{}(0), std::hash<std::string>{}(*id));
    }
    return combine(std::hash<int>{}(1), std::hash<std::string_view>{}(rawValue(pageValue())));
}

}  // namespace lumenta
