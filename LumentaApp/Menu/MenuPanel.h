#pragma once

#include "LumentaApp/Kit/TabOrder.h"
#include "LumentaApp/Menu/MenuPanelRules.h"
#include "LumentaApp/State/AppStore.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

namespace lumenta {

class Announcer;
class KeepQuestionKeys;
class AppUpdater;
class Divider;
class ItemButton;
class MenuDisplayDetail;
class MenuDisplayRow;
class MenuFooter;
class MenuMessage;
class MenuPageSlot;
class MenuPanelScroll;
class MenuPendingCard;
class MenuPresetsRow;

// The content of the menu-bar panel: at most one card (keep-or-revert, error
// or notice), then the display list with its bulk actions and footer, or one
// display's page. It holds no display state: everything shown is read from
// the store and the updater, and every action is one of their commands.
class MenuPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kInset = 10;

    MenuPanel(AppStore& store, AppUpdater& updater, std::function<void()> dismiss, QWidget* parent = nullptr);
    ~MenuPanel() override;

    // Brings the main window forward (the window side of the app sets it).
    void setOpenMain(std::function<void()> openMain);
    // Ends the app; QCoreApplication::quit by default.
    void setQuit(std::function<void()> quit);
    // Speaks message cards as they appear.
    void setAnnouncer(std::shared_ptr<Announcer> announcer);

    // Reads the whole state again; sends nothing.
    void refresh();

    // Opens a display's page, or the list when `displayID` is empty; with
    // `animated` the pages slide (the rows and the back button ask for it).
    void navigate(const std::optional<std::string>& displayID, bool animated);

    // Parts, for the host and for tests.
    MenuPendingCard* pendingCard() const { return pendingCard_; }
    MenuMessage* messageCard() const { return messageCard_; }
    QWidget* listPage() const { return listPage_; }
    MenuDisplayDetail* detail() const { return detail_; }
    QScrollArea* rowsScroll() const { return rowsScroll_; }
    MenuDisplayRow* row(const std::string& id) const;
    std::vector<MenuDisplayRow*> rows() const;
    QWidget* actionGroup() const { return actionGroup_; }
    QWidget* updateGroup() const { return updateGroup_; }
    MenuPresetsRow* presetsRow() const { return presets_; }
    ItemButton* resetDimmingItem() const { return resetDimming_; }
    ItemButton* turnOnAllItem() const { return turnOnAll_; }
    MenuFooter* footer() const { return footer_; }
    MenuPageSlot* pageSlot() const { return pageSlot_; }
    // Holds the page slot; scrolls it where the panel is shorter than its page.
    MenuPanelScroll* pageScroll() const { return pageScroll_; }
    QLabel* emptyLabel() const { return empty_; }
    // How often the rows were built anew (an update keeps them).
    int rowsBuilt() const { return rowsBuilt_; }

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refreshCard();
    // A new second, or the countdown's start or end.
    void refreshSeconds();
    void refreshRows();
    void refreshList();
    void refreshPage();
    void showPage();
    void fadeInPendingCard();
    // Fades the pending card out after its change ended (with animation on);
    // the card is hidden at the end, or at once when another card arrives.
    void fadeOutPendingCard();
    void finishFadeOut();
    // Speaks the text of the card in view; withdrawn once that card leaves view.
    void announce(const QString& text, MenuPanelRules::Card card);
    void withdrawAnnouncement();
    // Speaks the pending card once the store has settled (at the deadline it
    // publishes 0 seconds, then no change): when it comes into view, when its
    // restore fails and when the deadline reverted the change; the next second
    // only renews the standing words.
    void queuePendingSpeech();
    void speakPendingCard();
    void dismiss();
    void openMain();
    // Presses a button of the pending card while the card shows.
    bool answerCard(QAbstractButton* button);

    AppStore& store_;
    AppUpdater& updater_;
    std::function<void()> dismiss_;
    std::function<void()> openMain_;
    std::function<void()> quit_;
    std::shared_ptr<Announcer> announcer_;

    QVBoxLayout* layout_ = nullptr;
    QWidget* cardSlot_ = nullptr;
    MenuPendingCard* pendingCard_ = nullptr;
    MenuMessage* messageCard_ = nullptr;
    // The message that was last in view (an unchanged one is not spoken again).
    QString shownMessage_;
    // The card whose text was last spoken, while its announcement stands.
    MenuPanelRules::Card announcedCard_ = MenuPanelRules::Card::none;
    // The pending card's state that was last spoken (countdown or failed).
    AppStore::PendingPhase spokenPending_ = AppStore::PendingPhase::none;
    bool pendingSpeechQueued_ = false;
    // Whether the pending card was in view at the last refresh.
    bool pendingShown_ = false;
    // Whether a change was pending when the Tab chain last followed a countdown.
    bool tabChainPending_ = false;
    // What the card slot showed at the last refresh (its layout is measured
    // again only when that changes).
    QString shownCard_;
    QPointer<QPropertyAnimation> fadeOut_;
    QWidget* shownPage_ = nullptr;
    std::vector<std::string> rowOrder_;
    // Set while the panel's own navigation changes the page, so it slides.
    bool slideHint_ = false;
    MenuPageSlot* pageSlot_ = nullptr;
    MenuPanelScroll* pageScroll_ = nullptr;

    QWidget* listPage_ = nullptr;
    QScrollArea* rowsScroll_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::map<std::string, MenuDisplayRow*> rows_;
    std::map<std::string, Divider*> rowDividers_;
    QLabel* empty_ = nullptr;
    QWidget* actionGroup_ = nullptr;
    MenuPresetsRow* presets_ = nullptr;
    ItemButton* resetDimming_ = nullptr;
    ItemButton* turnOnAll_ = nullptr;
    QWidget* updateGroup_ = nullptr;
    ItemButton* update_ = nullptr;
    MenuFooter* footer_ = nullptr;
    MenuDisplayDetail* detail_ = nullptr;
    TabOrder tabOrder_;
    // Return, Escape and the focus around a change that waits for its answer.
    std::unique_ptr<KeepQuestionKeys> answer_;
    int rowsBuilt_ = 0;
};

}  // namespace lumenta
