#pragma once

#include "DisplayCore/Support/Date.h"
#include "LumentaApp/State/AppUpdater.h"
#include "LumentaApp/State/MainQueue.h"

#include <QWidget>

class QPushButton;
class QToolButton;

namespace lumenta {

class Spinner;
class SymbolView;
class ToneLabel;

// The card at the foot of the sidebar: the running version, what the updater is
// doing, how long ago it last checked (moved on at every whole minute of the
// queue's clock while the card shows it; no timer runs otherwise), a check
// button and, once an update is ready, the restart button.
class UpdateStatusFooter final : public QWidget {
    Q_OBJECT
public:
    UpdateStatusFooter(AppUpdater& updater, MainQueue& queue, QWidget* parent = nullptr);
    ~UpdateStatusFooter() override;

    // The computed parts of the card for the updater's state.
    QString icon() const;
    QString title() const;
    QString subtitle(Date now) const;
    QColor iconColour() const;
    bool isReady() const;
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Draws the status symbol, the check symbol and the prominent restart button
    // in this palette's colours; the buttons only while they show (a hidden one
    // is drawn when it appears).
    void applyLook();
    // Whether the subtitle says how long ago the last check was.
    bool showsAge() const;
    // Starts the minute's tick when the age shows on a visible card, stops it otherwise.
    void followAge();
    void scheduleTick();
    Date now() const;

    AppUpdater& updater_;
    MainQueue& queue_;
    Cancellable tick_;
    bool ticking_ = false;
    SymbolView* icon_;
    ToneLabel* title_;
    ToneLabel* subtitle_;
    QWidget* texts_;
    QToolButton* check_;
    Spinner* spinner_;
    QPushButton* restart_;
    // Whether the card was last drawn with the fill of a ready update.
    bool paintedReady_ = false;
};

}  // namespace lumenta
