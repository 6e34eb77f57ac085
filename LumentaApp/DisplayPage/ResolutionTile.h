#pragma once

#include "LumentaApp/Kit/TileButton.h"

namespace lumenta {

// A resolution choice: the size over its kind and rates, with a star while it
// is a favourite and a check mark while it is in use.
class ResolutionTile : public TileButton {
    Q_OBJECT
public:
    ResolutionTile(const QString& title, const QString& detail, QWidget* parent = nullptr);
    bool isFavorite() const { return favorite_; }
    void setFavorite(bool favorite);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool favorite_ = false;
};

}  // namespace lumenta
