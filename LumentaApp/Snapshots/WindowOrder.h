#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

namespace lumenta {

// The application's top-level windows in the order they came into being, which
// Qt does not keep: while it lives it notes each window the first time an event
// reaches it. Windows made before it existed follow the noted ones.
class WindowOrder final : public QObject {
    Q_OBJECT
public:
    explicit WindowOrder(QObject* parent = nullptr);
    ~WindowOrder() override;

    // The live top-level windows, noted ones first in the order they were noted.
    std::vector<QWidget*> windows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void note(QWidget* widget) const;

    mutable std::vector<QPointer<QWidget>> noted_;
};

}  // namespace lumenta
