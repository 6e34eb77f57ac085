#pragma once

#include <QWidget>

namespace lumenta {

// The sidebar's "Demo mode" badge on an orange tint.
class DemoBadge final : public QWidget {
    Q_OBJECT
public:
    explicit DemoBadge(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumenta
