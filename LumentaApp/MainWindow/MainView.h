#pragma once

#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/SidebarItem.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;

namespace lumenta {

class ElidedLabel;

class Announcer;
class KeepQuestionKeys;
class AppUpdater;
class ConfirmationBar;
class FilePanels;
class MessageBar;
class Sidebar;

// The main window's content: the sidebar (displays and pages, the update card,
// the demo badge) beside the detail column (toolbar, keep-or-revert bar,
// message bar, and the page of the selection). Everything shown follows the
// store; the view keeps no state of its own.
class MainView final : public QWidget {
    Q_OBJECT
public:
    // Builds the page of one display. The page is kept while the selection moves
    // from display to display: it is then told the new id through its
    // "displayID" property (a QString), which it may declare as a Q_PROPERTY.
    using DisplayPageFactory = std::function<QWidget*(AppStore&, const std::string& displayID, QWidget* parent)>;
    using ArrangementPageFactory = std::function<QWidget*(AppStore&, QWidget* parent)>;
    // The hooks the app's composition root sets before the window is built;
    // an empty one restores the stand-in.
    static void setDisplayPageFactory(DisplayPageFactory factory);
    static void setArrangementPageFactory(ArrangementPageFactory factory);
    // The open panels of the file tools; none uses the Qt dialogs over the window.
    static void setFilePanels(std::shared_ptr<FilePanels> panels);
    // "Keep in Dock" in Settings: stores the choice and applies the activation policy.
    static void setDockPresenceHook(std::function<void(bool)> setAlways);

    MainView(AppStore& store, AppUpdater& updater, QWidget* parent = nullptr);
    ~MainView() override;

    // The window title for the selection.
    QString title() const;
    // The shown detail page (the empty state included).
    QWidget* detail() const { return detail_; }
    Sidebar* sidebar() const { return sidebar_; }
    // What speaks the keep question and the messages to a screen reader; the
    // view's own by default.
    void setAnnouncer(std::shared_ptr<Announcer> announcer);

signals:
    void titleChanged(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Branch { empty, display, page };
    struct Key {
        Branch branch = Branch::empty;
        AppPage page = AppPage::arrangement;
        bool operator==(const Key&) const = default;
    };
    void refreshDetail();
    void refreshBanners();
    void refreshToolbar();
    void refreshTitle();
    void refreshTooltips();
    void applyWindowTitle();
    // Speaks what the banners say now, once the store has settled: the keep
    // question when a change becomes pending, its failed restore, the revert at
    // its deadline, a new message; a countdown's next second only renews the words.
    void queueSpeech();
    void speak();
    QWidget* makePage(AppPage page);
    Key keyFor(const std::optional<SidebarItem>& selection) const;
    // The page moved down by `shift` (a banner came) or up (one went): scroll it
    // by as much, so what is under the pointer stays where it was; a page at its
    // top stays there and moves with the banner.
    void keepPageInPlace(int shift);
    // Lets the page scroll to `value` (from the top) even when it is too short
    // to scroll that far: extra room below it while it is scrolled. `barHidden`:
    // the page showed no scroll bar before the banner moved.
    void makeRoom(QScrollArea& area, int value, bool barHidden);

    AppStore& store_;
    AppUpdater& updater_;
    Sidebar* sidebar_;
    ElidedLabel* titleLabel_;
    QPushButton* resetDimming_;
    QPushButton* refresh_;
    ConfirmationBar* confirmation_;
    MessageBar* message_;
    QWidget* stackHolder_;
    QStackedLayout* detailStack_;
    QWidget* detail_ = nullptr;
    // The room makeRoom gave the shown page, and what the page asked itself.
    struct Room {
        QPointer<QWidget> page;
        int ownMinimum = 0;
        bool hidesBar = false;
    } room_;
    std::optional<Key> detailKey_;
    QString title_;
    std::shared_ptr<Announcer> announcer_;
    AppStore::PendingPhase spoken_ = AppStore::PendingPhase::none;
    QString spokenMessage_;
    bool speechQueued_ = false;
    // Return, Escape and the focus around a change that waits for its answer.
    std::unique_ptr<KeepQuestionKeys> answer_;
};

}  // namespace lumenta
