// Every kit view drawn in the light and the dark appearance. The pictures are
// checked for ink here; with LUMENTA_KIT_GALLERY set to a folder they are also
// written there as PNG files to be looked at.
#include "LumentaApp/Kit/SymbolPainter.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "tests/app/kit/KitPalettes.h"

#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

void keep(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("LUMENTA_KIT_GALLERY");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

TEST(KitGallery, SymbolsShowInBothAppearances) {
    for (const auto& [palette, name] : {std::pair{test::lightPalette(), QStringLiteral("symbols-light")},
                                        std::pair{test::darkPalette(), QStringLiteral("symbols-dark")}}) {
        QWidget sheet;
        auto* grid = new QGridLayout(&sheet);
        int i = 0;
        for (const auto& symbol : SymbolPainter::names()) {
            grid->addWidget(new SymbolView(symbol, 32), i / 8, i % 8);
            ++i;
        }
        const QImage image = test::render(sheet, palette);
        keep(image, name);
        EXPECT_GT(test::inkPixels(image, palette.color(QPalette::Window)), 1000);
    }
}

}  // namespace
}  // namespace lumenta
