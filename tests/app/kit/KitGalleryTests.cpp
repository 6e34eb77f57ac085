// Every kit view drawn in the light and the dark appearance. The pictures are
// checked for ink here; with LUMENTA_KIT_GALLERY set to a folder they are also
// written there as PNG files to be looked at.
#include "LumentaApp/Kit/AdaptiveGridLayout.h"
#include "LumentaApp/Kit/Badge.h"
#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/Caption.h"
#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Kit/ChipButton.h"
#include "LumentaApp/Kit/CommittingSlider.h"
#include "LumentaApp/Kit/DisplayIconTile.h"
#include "LumentaApp/Kit/Divider.h"
#include "LumentaApp/Kit/FittingText.h"
#include "LumentaApp/Kit/Footnote.h"
#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/GlyphButton.h"
#include "LumentaApp/Kit/GroupedForm.h"
#include "LumentaApp/Kit/ItemButton.h"
#include "LumentaApp/Kit/LinkButton.h"
#include "LumentaApp/Kit/LitScreen.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/SegmentedControl.h"
#include "LumentaApp/Kit/Spinner.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/Kit/SymbolPainter.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/Kit/TileButton.h"
#include "tests/app/kit/KitPalettes.h"
#include "tests/app/support/ManualMainQueue.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <QDir>
#include <QGridLayout>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// Writes the image as <name>.png into the folder named by LUMENTA_KIT_GALLERY. When the variable
// is unset or empty it returns at once, so ordinary runs write nothing. mkpath first creates the
// folder and any missing parents. The result of save is not checked, so a failed write never fails
// a test.
void keep(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("LUMENTA_KIT_GALLERY");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// For each appearance a new sheet is built, so nothing from the light run carries into the dark
// one. Every name SymbolPainter::names() returns is drawn at 32 px in a grid eight columns wide.
TEST(KitGallery, SymbolsShowInBothAppearances) {
    for (const auto& [palette, name] : {std::pair{test::lightPalette(), QStringLiteral("symbols-light")},
                                        std::pair{test::darkPalette(), QStringLiteral("symbols-dark")}}) {
        QWidget sheet;
        auto* grid = new QGridLayout(&sheet);
        int i = 0;
        for (const auto& symbol : SymbolPainter::names()) {
            // Row i / 8 and column i % 8 fill the grid row by row: the tenth symbol (i = 9) lands
            // at row 1, column 1. The layout hands each view to the sheet, which deletes it.
            grid->addWidget(new SymbolView(symbol, 32), i / 8, i % 8);
            ++i;
        }
        const QImage image = test::render(sheet, palette);
        keep(image, name);
        // More than 1000 pixels must differ from the window colour by more than the default
        // tolerance. If symbols are drawn in the window colour, or not at all, in either
        // appearance, this fails.
        EXPECT_GT(test::inkPixels(image, palette.color(QPalette::Window)), 1000);
    }
}

// A panel holding one of each control, in its usual states.
std::unique_ptr<QWidget> controlSheet(MainQueue& queue) {
    // The caller owns only the top widget. Every control added through a layout is reparented to
    // it and dies with it.
    auto sheet = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(sheet.get());

    auto* tiles = new QHBoxLayout;
    // Tiles at 26, 40 and 10 px, each with a different set of Display fields: a software
    // brightness, a built-in flag, or a disabled display. The 10 px tile is the smallest size
    // drawn.
    for (const auto& [display, size] :
         {std::pair{Display{.softwareBrightness = 0.5}, 26.0}, std::pair{Display{.isBuiltIn = true}, 40.0},
          std::pair{Display{.softwareBrightness = 0.2, .isEnabled = false}, 40.0},
          std::pair{Display{.softwareBrightness = 0.0}, 10.0}})
        tiles->addWidget(new DisplayIconTile(display, size));
    // The fixed 90 × 40 size gives the half-lit screen room to show both its lit and its unlit
    // part.
    auto* screen = new LitScreen;
    screen->setLevel(0.5);
    screen->setFixedSize(90, 40);
    tiles->addWidget(screen);
    tiles->addWidget(new Badge(QStringLiteral("Off"), Qt::gray));
    tiles->addWidget(new Badge(QStringLiteral("Main"), Brand::accent(true)));
    tiles->addWidget(new Spinner);
    tiles->addStretch();
    column->addLayout(tiles);

    // Three ItemButton states: plain, disabled, and pressed with a trailing chevron. setDown(true)
    // shows the pressed look without any click.
    auto* item = new ItemButton(QStringLiteral("Reset Dimming"), QStringLiteral("sun.max"));
    column->addWidget(item);
    auto* disabled = new ItemButton(QStringLiteral("Turn On All Displays"), QStringLiteral("arrow.triangle.2.circlepath"));
    disabled->setEnabled(false);
    column->addWidget(disabled);
    auto* trailing = new ItemButton(QStringLiteral("Studio Display"), QStringLiteral("display"));
    trailing->setTrailingSymbol(QStringLiteral("chevron.right"));
    trailing->setDown(true);
    column->addWidget(trailing);
    column->addWidget(new Divider);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new CapsuleButton(QStringLiteral("Keep")));
    auto* offCapsule = new CapsuleButton(QStringLiteral("Revert"));
    offCapsule->setEnabled(false);
    buttons->addWidget(offCapsule);
    buttons->addWidget(new GlyphButton(QStringLiteral("gearshape")));
    buttons->addWidget(new GlyphButton(QStringLiteral("power")));
    buttons->addWidget(new GlyphButton(QStringLiteral("chevron.left")));
    auto* on = new Switch;
    on->setChecked(true);
    buttons->addWidget(on);
    buttons->addWidget(new Switch);
    buttons->addWidget(new LinkButton(QStringLiteral("Open Settings")));
    buttons->addStretch();
    column->addLayout(buttons);

    auto* tileGrid = new QWidget;
    // Tiles and chips share one grid. The overlong title and the wrapping detail check how the
    // tiles fit text that runs past their width.
    auto* grid = new AdaptiveGridLayout(110, 6, tileGrid);
    auto* active = new TileButton(QStringLiteral("1920 × 1080"), QStringLiteral("Default · HiDPI"));
    active->setActive(true);
    grid->addWidget(active);
    grid->addWidget(new TileButton(QStringLiteral("2560 × 1440 (Very long title)"), QStringLiteral("More Space")));
    grid->addWidget(new TileButton(QStringLiteral("1280 × 720"), QStringLiteral("Larger Text with a detail that wraps")));
    for (const char* rate : {"60 Hz", "120 Hz", "143.86 Hz"}) {
        auto* chip = new ChipButton(QString::fromUtf8(rate));
        // The active flag is chosen by comparing text, so only the "120 Hz" chip is drawn active.
        chip->setActive(QString::fromUtf8(rate) == QStringLiteral("120 Hz"));
        grid->addWidget(chip);
    }
    column->addWidget(tileGrid);

    auto* segments = new SegmentedControl({QStringLiteral("Overlay"), QStringLiteral("Colour Table")});
    segments->setSelectedIndex(1);
    column->addWidget(segments);
    auto* pickers = new QHBoxLayout;
    auto* picker = new MenuPicker;
    picker->addItems({QStringLiteral("60 Hz"), QStringLiteral("120 Hz")});
    pickers->addWidget(picker);
    auto* offPicker = new MenuPicker;
    offPicker->addItems({QStringLiteral("Right"), QStringLiteral("Below")});
    offPicker->setEnabled(false);
    pickers->addWidget(offPicker);
    pickers->addStretch();
    column->addLayout(pickers);

    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new SymbolView(QStringLiteral("sun.min"), 12));
    // The slider keeps the queue it is given. The test declares the queue outside its loop, so the
    // queue outlives each sheet.
    auto* slider = new CommittingSlider(queue);
    slider->setDoubleValue(0.6);
    sliderRow->addWidget(slider);
    // The minimum width and trailing alignment keep the percentage in a fixed right-hand column
    // beside the slider.
    auto* percent = new FittingText(QStringLiteral("60%"));
    percent->setMinimumWidth(38);
    percent->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    sliderRow->addWidget(percent);
    column->addLayout(sliderRow);

    column->addWidget(new Caption(QStringLiteral("Follows the display it mirrors.")));
    column->addWidget(new Footnote(QStringLiteral(
        "Monitor controls use built-in DDC on Apple silicon Macs, which is unavailable on this Mac. As a fallback, "
        "install m1ddc separately, then relaunch Lumenta.")));
    // The text is long enough that two lines at the sheet's width cannot hold it, so the ellipsis
    // is drawn.
    auto* elided = new ElidedLabel(QStringLiteral(
        "A long text limited to two lines ends with an ellipsis where the second line runs out of room for it."));
    elided->setMaximumLines(2);
    column->addWidget(elided);

    // One section holding a switch row, a segmented row and a footnote, so the form draws its
    // grouping, its row labels and its footnote.
    auto* form = new GroupedForm;
    auto* section = form->addSection(QStringLiteral("Dimming"));
    section->addRow(QStringLiteral("Exclude from screenshots"), new Switch);
    section->addRow(QStringLiteral("Method"), new SegmentedControl({QStringLiteral("Overlay"), QStringLiteral("Gamma")}));
    section->setFootnote(QStringLiteral("Colour-table dimming goes further down."));
    column->addWidget(form);
    return sheet;
}

// A fresh sheet is built for each appearance. The queue is shared by both sheets.
TEST(KitGallery, ControlsShowInBothAppearances) {
    test::ManualMainQueue queue;
    for (const auto& [palette, name] : {std::pair{test::lightPalette(), QStringLiteral("controls-light")},
                                        std::pair{test::darkPalette(), QStringLiteral("controls-dark")}}) {
        auto sheet = controlSheet(queue);
        // The width is fixed at 360 and the height is taken from sizeHint so every row fits.
        // Because the sheet then has a size, render does not resize it. show() activates the
        // layouts before the grab.
        sheet->resize(360, sheet->sizeHint().height());
        sheet->show();
        const QImage image = test::render(*sheet, palette);
        keep(image, name);
        // The threshold is higher than for the symbol sheet (5000 rather than 1000), since this
        // sheet holds many more inked controls.
        EXPECT_GT(test::inkPixels(image, palette.color(QPalette::Window)), 5000);
    }
}

}  // namespace
}  // namespace lumenta
