#pragma once

#include <QWidget>

namespace lumenta {

// The detail column's "No Display Selected" presentation.
class EmptyState final : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(QWidget* parent = nullptr);
};

}  // namespace lumenta
