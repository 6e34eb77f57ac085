#include "DisplayCore/Geometry/ArrangementSettling.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace lumenta {

namespace {

// A rectangle in 64-bit coordinates, so that shifts never overflow while settling.
struct Box {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;

    int64_t maxX() const { return x + width; }
    int64_t maxY() const { return y + height; }
    Box shifted(int64_t dx, int64_t dy) const { return {x + dx, y + dy, width, height}; }
};

Box boxOf(const DisplayRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

bool overlaps(const Box& a, const Box& b) {
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

// Sharing a piece of edge of positive length, without overlapping.
bool touches(const Box& a, const Box& b) {
    if (overlaps(a, b)) return false;
    const int64_t vertical = std::min(a.maxY(), b.maxY()) - std::max(a.y, b.y);
    const int64_t horizontal = std::min(a.maxX(), b.maxX()) - std::max(a.x, b.x);
    const bool sideBySide = a.maxX() == b.x || b.maxX() == a.x;
    const bool stacked = a.maxY() == b.y || b.maxY() == a.y;
    return (sideBySide && vertical > 0) || (stacked && horizontal > 0);
}

// The squared length of the shortest way between two boxes (0 when they meet).
double gap(const Box& a, const Box& b) {
    const double dx = static_cast<double>(std::max<int64_t>({0, a.x - b.maxX(), b.x - a.maxX()}));
    const double dy = static_cast<double>(std::max<int64_t>({0, a.y - b.maxY(), b.y - a.maxY()}));
    return dx * dx + dy * dy;
}

struct Shift {
    int64_t dx = 0;
    int64_t dy = 0;
};

// The shortest shift of the whole group after which one of its boxes lies against a side of one
// of the anchors, sharing a piece of it, and no box of the group overlaps an obstacle. Along a
// side the group keeps its place where it can, else slides just past an obstacle.
std::optional<Shift> nearestTouching(const std::vector<Box>& group, const std::vector<Box>& anchors,
                                     const std::vector<Box>& obstacles) {
    std::optional<Shift> best;
    double bestCost = std::numeric_limits<double>::infinity();
    auto consider = [&](int64_t dx, int64_t dy) {
        const double cost = static_cast<double>(dx) * static_cast<double>(dx) +
                            static_cast<double>(dy) * static_cast<double>(dy);
        if (cost >= bestCost) return;
        for (const Box& member : group) {
            const Box moved = member.shifted(dx, dy);
            for (const Box& obstacle : obstacles) {
                if (overlaps(moved, obstacle)) return;
            }
        }
        best = Shift{dx, dy};
        bestCost = cost;
    };
    for (const Box& member : group) {
        if (member.width <= 0 || member.height <= 0) continue;
        for (const Box& anchor : anchors) {
            if (anchor.width <= 0 || anchor.height <= 0) continue;
            // Left or right of the anchor: the top edge may go anywhere that keeps a shared piece.
            std::vector<int64_t> tops{member.y};
            std::vector<int64_t> lefts{member.x};
            for (const Box& obstacle : obstacles) {
                tops.push_back(obstacle.y - member.height);
                tops.push_back(obstacle.maxY());
                lefts.push_back(obstacle.x - member.width);
                lefts.push_back(obstacle.maxX());
            }
            for (int64_t& top : tops) top = std::clamp(top, anchor.y - member.height + 1, anchor.maxY() - 1);
            for (int64_t& left : lefts) left = std::clamp(left, anchor.x - member.width + 1, anchor.maxX() - 1);
            for (const int64_t left : {anchor.x - member.width, anchor.maxX()}) {
                for (const int64_t top : tops) consider(left - member.x, top - member.y);
            }
            for (const int64_t top : {anchor.y - member.height, anchor.maxY()}) {
                for (const int64_t left : lefts) consider(left - member.x, top - member.y);
            }
        }
    }
    return best;
}

int32_t narrow(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

size_t chooseMain(const std::vector<ArrangementSettling::Entry>& entries, std::optional<size_t> previousMain) {
    const bool previousValid = previousMain && *previousMain < entries.size();
    auto atZero = [&](size_t index) { return entries[index].requested.x == 0 && entries[index].requested.y == 0; };
    if (previousValid && atZero(*previousMain)) return *previousMain;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].placed && atZero(i)) return i;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (atZero(i)) return i;
    }
    return previousValid ? *previousMain : 0;
}

// A display that kept its place but changed size: the shifts of its own origin and of the
// displays beyond each far edge.
void followGrowth(const std::vector<ArrangementSettling::Entry>& entries, size_t main, std::vector<Box>& boxes) {
    const auto& mainEntry = entries[main];
    const Box mainBefore = boxOf(mainEntry.previous.value_or(mainEntry.requested));
    std::vector<Shift> shifts(entries.size());
    auto before = [&](size_t index) { return boxOf(entries[index].previous.value_or(entries[index].requested)); };
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (entry.placed || !entry.previous) continue;
        const Box old = boxOf(*entry.previous);
        const int64_t grewX = int64_t{entry.requested.width} - old.width;
        const int64_t grewY = int64_t{entry.requested.height} - old.height;
        if (grewX == 0 && grewY == 0) continue;
        // Left of (above) the main display the near edge is the right (bottom) one.
        const bool left = i != main && old.maxX() <= mainBefore.x;
        const bool above = i != main && old.maxY() <= mainBefore.y;
        if (grewX != 0) {
            if (left) shifts[i].dx -= grewX;
            for (size_t j = 0; j < entries.size(); ++j) {
                if (j == i || entries[j].placed) continue;
                const Box other = before(j);
                if (left ? other.maxX() <= old.x : other.x >= old.maxX()) shifts[j].dx += left ? -grewX : grewX;
            }
        }
        if (grewY != 0) {
            if (above) shifts[i].dy -= grewY;
            for (size_t j = 0; j < entries.size(); ++j) {
                if (j == i || entries[j].placed) continue;
                const Box other = before(j);
                if (above ? other.maxY() <= old.y : other.y >= old.maxY()) shifts[j].dy += above ? -grewY : grewY;
            }
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i == main) continue;
        boxes[i] = boxes[i].shifted(shifts[i].dx, shifts[i].dy);
    }
}

// The displays connected to `start` through shared edges, among those marked in `within`.
std::vector<bool> connected(const std::vector<Box>& boxes, size_t start, const std::vector<bool>& within) {
    std::vector<bool> reached(boxes.size(), false);
    std::vector<size_t> stack{start};
    reached[start] = true;
    while (!stack.empty()) {
        const size_t current = stack.back();
        stack.pop_back();
        for (size_t other = 0; other < boxes.size(); ++other) {
            if (reached[other] || !within[other] || !touches(boxes[current], boxes[other])) continue;
            reached[other] = true;
            stack.push_back(other);
        }
    }
    return reached;
}

// Moves every group that does not touch the main display's group until it does.
void closeGaps(std::vector<Box>& boxes, size_t main, const std::vector<bool>& usable) {
    for (;;) {
        const std::vector<bool> joined = connected(boxes, main, usable);
        std::vector<bool> floating(boxes.size(), false);
        for (size_t i = 0; i < boxes.size(); ++i) floating[i] = usable[i] && !joined[i];
        std::vector<Box> group;
        std::vector<Box> anchors;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (joined[i]) anchors.push_back(boxes[i]);
        }
        // The floating groups, each with its shortest way to the main group.
        std::optional<std::vector<bool>> bestGroup;
        Shift bestShift;
        double bestCost = std::numeric_limits<double>::infinity();
        std::vector<bool> seen(boxes.size(), false);
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (!floating[i] || seen[i]) continue;
            const std::vector<bool> members = connected(boxes, i, floating);
            std::vector<Box> memberBoxes;
            std::vector<Box> others;
            for (size_t j = 0; j < boxes.size(); ++j) {
                if (members[j]) {
                    seen[j] = true;
                    memberBoxes.push_back(boxes[j]);
                } else if (usable[j]) {
                    others.push_back(boxes[j]);
                }
            }
            // Clear of every other display where possible, else clear of the main group (a group
            // overlapped then moves later, against this one).
            auto shift = nearestTouching(memberBoxes, anchors, others);
            if (!shift) shift = nearestTouching(memberBoxes, anchors, anchors);
            if (!shift) continue;
            const double cost = static_cast<double>(shift->dx) * static_cast<double>(shift->dx) +
                                static_cast<double>(shift->dy) * static_cast<double>(shift->dy);
            if (cost < bestCost) {
                bestCost = cost;
                bestShift = *shift;
                bestGroup = members;
            }
        }
        if (!bestGroup) return;
        for (size_t j = 0; j < boxes.size(); ++j) {
            if ((*bestGroup)[j]) boxes[j] = boxes[j].shifted(bestShift.dx, bestShift.dy);
        }
    }
}

}  // namespace

std::vector<DisplayOrigin> ArrangementSettling::settle(const std::vector<Entry>& entries,
                                                       std::optional<size_t> previousMain) {
    std::vector<DisplayOrigin> origins;
    origins.reserve(entries.size());
    if (entries.empty()) return origins;

    const size_t main = chooseMain(entries, previousMain);
    // Everything follows the main display to (0, 0).
    const int64_t baseX = entries[main].requested.x;
    const int64_t baseY = entries[main].requested.y;
    std::vector<Box> boxes;
    std::vector<bool> usable;
    for (const auto& entry : entries) {
        boxes.push_back(boxOf(entry.requested).shifted(-baseX, -baseY));
        // A display without a size takes no room and is left where it is asked to be.
        usable.push_back(entry.requested.width > 0 && entry.requested.height > 0);
    }
    followGrowth(entries, main, boxes);

    // Main first, placed displays next, then the others from the nearest to the farthest.
    std::vector<size_t> order;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i != main && usable[i]) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (entries[a].placed != entries[b].placed) return entries[a].placed;
        if (entries[a].placed) return false;
        return gap(boxes[a], boxes[main]) < gap(boxes[b], boxes[main]);
    });

    std::vector<Box> settled;
    if (usable[main]) settled.push_back(boxes[main]);
    for (const size_t index : order) {
        const bool clear = std::none_of(settled.begin(), settled.end(),
                                        [&](const Box& other) { return overlaps(boxes[index], other); });
        if (!clear && !settled.empty()) {
            if (const auto shift = nearestTouching({boxes[index]}, settled, settled)) {
                boxes[index] = boxes[index].shifted(shift->dx, shift->dy);
            }
        }
        settled.push_back(boxes[index]);
    }
    if (usable[main]) closeGaps(boxes, main, usable);

    for (const Box& box : boxes) origins.push_back({.x = narrow(box.x), .y = narrow(box.y)});
    return origins;
}

}  // namespace lumenta
