#pragma once

#include "LumentaApp/State/AppPage.h"

#include <cstddef>
#include <string>
#include <variant>

namespace lumenta {

// The main window's sidebar selection: a display (by id) or a page. A display
// never equals a page.
class SidebarItem {
public:
    static SidebarItem display(std::string id) { return SidebarItem(std::move(id)); }
    static SidebarItem page(AppPage page) { return SidebarItem(page); }

    bool isDisplay() const { return std::holds_alternative<std::string>(value_); }
    bool isPage() const { return std::holds_alternative<AppPage>(value_); }
    // The display id; empty for a page.
    const std::string& displayID() const;
    // The page; arrangement for a display.
    AppPage pageValue() const;

    friend bool operator==(const SidebarItem&, const SidebarItem&) = default;

    // 0 then the id for a display, 1 then the page's raw value for a page.
    size_t hash() const;

private:
    explicit SidebarItem(std::string id) : value_(std::move(id)) {}
    explicit SidebarItem(AppPage page) : value_(page) {}
    std::variant<std::string, AppPage> value_;
};

}  // namespace lumenta

template <>
struct std::hash<lumenta::SidebarItem> {
    size_t operator()(const lumenta::SidebarItem& item) const noexcept { return item.hash(); }
};
