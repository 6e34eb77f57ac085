#include "LumentaApp/MainWindow/DisplayFileToolsView.h"

#include "DisplayCore/Support/ErrorText.h"
#include "DisplayCore/Support/TextRules.h"
#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/Kit/Caption.h"
#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/GroupedForm.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Spinner.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/MainWindow/FactValueLabel.h"
#include "LumentaApp/MainWindow/FormRows.h"
#include "LumentaApp/MainWindow/FileToolsReader.h"
#include "LumentaApp/MainWindow/FileToolsText.h"
#include "LumentaApp/MainWindow/MainWindowLook.h"
#include "LumentaApp/MainWindow/ToneLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumenta {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The failure line: a warning symbol before the selectable text, both in red.
// The line's box is what shows and hides.
ToneLabel* failureLine(QWidget* body) {
    auto* box = new QWidget(body);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 14, box);
    icon->setObjectName("failureIcon");
    KitAccessibility::markDecorative(icon);
    icon->setColour(MainWindowLook::red());
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* line = new ToneLabel({}, box);
    line->setColour(MainWindowLook::red());
    line->setWordWrap(true);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    row->addWidget(line, 1);
    body->layout()->addWidget(box);
    return line;
}

QWidget* openRow(QPushButton* button, Spinner* spinner, QLabel* reading) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(button);
    line->addWidget(spinner);
    line->addWidget(reading);
    line->addStretch(1);
    return row;
}

QLabel* headline(const QString& text) {
    auto* label = new QLabel(text);
    KitAccessibility::markHeading(label);
    label->setFont(Look::font(Look::TextStyle::body, QFont::DemiBold));
    return label;
}

void clear(QVBoxLayout* layout) {
    while (auto* item = layout->takeAt(0)) {
        if (auto* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

}  // namespace

namespace {

QWidget* inspectorBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return body;
}

}  // namespace

DisplayFileToolsView::DisplayFileToolsView(MainQueue& queue, std::shared_ptr<FilePanels> panels, QWidget* parent)
    : QWidget(parent), panels_(std::move(panels)), relay_(queue, this) {
    setObjectName("fileTools");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new GroupedForm(this);
    column->addWidget(form);

    auto* edidSection = form->addSection(QStringLiteral("EDID File"));
    edidSection->addRow(new Caption(QStringLiteral(
        "Validate a binary EDID file and inspect its identity and base-block timings. Opening a file never changes a display.")));
    openEDID_ = new QPushButton(QStringLiteral("Open EDID file…"));
    openEDID_->setObjectName("openEDID");
    edidSpinner_ = new Spinner;
    edidReading_ = new QLabel(QStringLiteral("Reading EDID…"));
    // The button, the failure line and the facts share one row, so the parts
    // that are hidden leave no empty rows behind.
    auto* edidBody = inspectorBody();
    edidBody->layout()->addWidget(openRow(openEDID_, edidSpinner_, edidReading_));
    edidErrorLine_ = failureLine(edidBody);
    edidErrorLine_->setObjectName("edidError");
    edidFacts_ = new QWidget;
    edidFacts_->setObjectName("edidFacts");
    edidFactsLayout_ = new QVBoxLayout(edidFacts_);
    edidFactsLayout_->setContentsMargins(0, 0, 0, 0);
    edidBody->layout()->addWidget(edidFacts_);
    edidSection->addRow(edidBody);

    auto* lutSection = form->addSection(QStringLiteral("3D LUT File"));
    lutSection->addRow(new Caption(QStringLiteral(
        "Inspect an IRIDAS .cube file and sample its output colors. This does not apply color correction to your displays.")));
    openLUT_ = new QPushButton(QStringLiteral("Open CUBE file…"));
    openLUT_->setObjectName("openLUT");
    lutSpinner_ = new Spinner;
    lutReading_ = new QLabel(QStringLiteral("Reading LUT…"));
    auto* lutBody = inspectorBody();
    lutBody->layout()->addWidget(openRow(openLUT_, lutSpinner_, lutReading_));
    lutErrorLine_ = failureLine(lutBody);
    lutErrorLine_->setObjectName("lutError");
    lutFacts_ = new QWidget;
    lutFacts_->setObjectName("lutFacts");
    lutFactsLayout_ = new QVBoxLayout(lutFacts_);
    lutFactsLayout_->setContentsMargins(0, 0, 0, 0);
    lutBody->layout()->addWidget(lutFacts_);

    sampler_ = new QWidget;
    auto* samplerColumn = new QVBoxLayout(sampler_);
    samplerColumn->setContentsMargins(0, 0, 0, 0);
    samplerColumn->addWidget(headline(QStringLiteral("Sample a color")));
    auto* channels = new QHBoxLayout;
    channels->setSpacing(16);
    auto input = [&](const QString& label) {
        auto* box = new QVBoxLayout;
        box->setSpacing(6);
        auto* title = new QLabel(label);
        title->setFont(Look::font(Look::TextStyle::caption));
        auto* field = new QLineEdit(QStringLiteral("0.5"));
        field->setObjectName(label.toLower());
        field->setPlaceholderText(label);
        field->setAccessibleName(QStringLiteral("Input ") + label);
        box->addWidget(title);
        box->addWidget(field);
        channels->addLayout(box);
        connect(field, &QLineEdit::textChanged, this, &DisplayFileToolsView::refreshSample);
        return field;
    };
    red_ = input(QStringLiteral("Red"));
    green_ = input(QStringLiteral("Green"));
    blue_ = input(QStringLiteral("Blue"));
    samplerColumn->addLayout(channels);
    sampleHint_ = new ToneLabel(QStringLiteral("Enter a finite number in each channel, such as 0.5."));
    sampleHint_->setObjectName("sampleHint");
    sampleHint_->setFont(Look::font(Look::TextStyle::caption));
    sampleHint_->setTone(Look::Tone::secondary);
    samplerColumn->addWidget(sampleHint_);
    sampleRow_ = FormRows::fact(QStringLiteral("Output RGB"), {}, QStringLiteral("outputRGB"));
    sampleValue_ = sampleRow_->findChild<FactValueLabel*>("outputRGB");
    samplerColumn->addWidget(sampleRow_);
    auto* note = new Caption(QStringLiteral(
        "Trilinear interpolation clamps inputs to the file’s domain. Output values can exceed 0–1. Only pure 3D CUBE "
        "files are supported; 1D shapers and combined LUTs are not supported."));
    samplerColumn->addWidget(note);
    lutBody->layout()->addWidget(sampler_);
    lutSection->addRow(lutBody);

    connect(openEDID_, &QPushButton::clicked, this, &DisplayFileToolsView::importEDID);
    connect(openLUT_, &QPushButton::clicked, this, &DisplayFileToolsView::importLUT);
    refreshEDID();
    refreshLUT();
}

void DisplayFileToolsView::importEDID() {
    if (loadingEDID_) return;
    // The page may be gone when the panel answers.
    QPointer<DisplayFileToolsView> page(this);
    panels_->openFile(FilePanels::Kind::any, [page](std::optional<std::filesystem::path> file) {
        if (page && file) page->startEDID(*file);
    });
}

void DisplayFileToolsView::importLUT() {
    if (loadingLUT_) return;
    QPointer<DisplayFileToolsView> page(this);
    panels_->openFile(FilePanels::Kind::cube, [page](std::optional<std::filesystem::path> file) {
        if (page && file) page->startLUT(*file);
    });
}

void DisplayFileToolsView::startEDID(const std::filesystem::path& file) {
    edid_.reset();
    edidError_.reset();
    loadingEDID_ = true;
    edidFile_ = file.filename().string();
    refreshEDID();
    const std::string name = edidFile_;
    relay_.run<EDID>([file] { return EDID::parse(FileToolsReader::read(file, FileToolsReader::kEDIDLimit)); },
                     [this, name](std::future<EDID> outcome) {
                         try {
                             edid_ = outcome.get();
                         } catch (...) {
                             edidError_ = "Could not read " + name + ": " + userMessage(std::current_exception());
                         }
                         loadingEDID_ = false;
                         refreshEDID();
                     });
}

void DisplayFileToolsView::startLUT(const std::filesystem::path& file) {
    lut_.reset();
    lutError_.reset();
    loadingLUT_ = true;
    lutFile_ = file.filename().string();
    refreshLUT();
    const std::string name = lutFile_;
    relay_.run<CubeLUT>(
        [file] {
            const std::string bytes = FileToolsReader::read(file, FileToolsReader::kCubeLimit);
            if (!TextRules::isValidUTF8(bytes)) throw FileToolsReader::ImportError("Expected UTF-8 text.");
            return CubeLUT::parse(bytes);
        },
        [this, name](std::future<CubeLUT> outcome) {
            try {
                lut_ = outcome.get();
            } catch (...) {
                lutError_ = "Could not read " + name + ": " + userMessage(std::current_exception());
            }
            loadingLUT_ = false;
            refreshLUT();
        });
}

void DisplayFileToolsView::refreshEDID() {
    openEDID_->setEnabled(!loadingEDID_);
    edidSpinner_->setVisible(loadingEDID_);
    edidReading_->setVisible(loadingEDID_);
    edidErrorLine_->parentWidget()->setVisible(edidError_.has_value());
    edidErrorLine_->setText(edidError_ ? q(*edidError_) : QString());
    clear(edidFactsLayout_);
    edidFacts_->setVisible(edid_.has_value());
    if (!edid_) return;
    const EDID& e = *edid_;
    auto add = [this](const QString& label, const QString& value) {
        edidFactsLayout_->addWidget(FormRows::fact(label, value));
    };
    add(QStringLiteral("File"), q(edidFile_));
    add(QStringLiteral("Display"), e.displayName ? q(*e.displayName) : QStringLiteral("Not provided"));
    add(QStringLiteral("Manufacturer"), q(e.manufacturer));
    add(QStringLiteral("Product code"), q(FileToolsText::productCode(e.productCode)));
    add(QStringLiteral("Numeric serial"),
        e.numericSerial == 0 ? QStringLiteral("Not provided") : QString::number(e.numericSerial));
    if (e.textSerial) add(QStringLiteral("Text serial"), q(*e.textSerial));
    add(e.yearIsModelYear ? QStringLiteral("Model year") : QStringLiteral("Manufacture year"),
        QString::number(static_cast<qlonglong>(e.year)));
    if (e.manufactureWeek) add(QStringLiteral("Manufacture week"), QString::number(static_cast<qlonglong>(*e.manufactureWeek)));
    add(QStringLiteral("EDID version"), QStringLiteral("%1.%2").arg(static_cast<qlonglong>(e.version)).arg(static_cast<qlonglong>(e.revision)));
    add(QStringLiteral("Input"), e.digitalInput ? QStringLiteral("Digital") : QStringLiteral("Analog"));
    add(QStringLiteral("Validated blocks"), QString::number(static_cast<qlonglong>(e.extensionCount) + 1));
    if (e.widthCentimeters >= 1 && e.heightCentimeters >= 1)
        add(QStringLiteral("Reported image size"), QStringLiteral("%1 × %2 cm")
                                                        .arg(static_cast<qlonglong>(e.widthCentimeters))
                                                        .arg(static_cast<qlonglong>(e.heightCentimeters)));
    edidFactsLayout_->addWidget(headline(QStringLiteral("Base-block detailed timings")));
    if (e.detailedTimings.empty()) {
        auto* none = new ToneLabel(QStringLiteral("No valid detailed timings in the base block."));
        none->setObjectName("noTimings");
        none->setTone(Look::Tone::secondary);
        edidFactsLayout_->addWidget(none);
    }
    int index = 0;
    for (const auto& timing : e.detailedTimings) {
        auto* line = FormRows::selectableText(q(FileToolsText::timing(timing)));
        line->setObjectName(QStringLiteral("timing:%1").arg(index++));
        edidFactsLayout_->addWidget(line);
    }
    edidFactsLayout_->addWidget(new Caption(QStringLiteral(
        "Standard and established timings are not decoded. Extension checksums are validated; CTA/DisplayID modes and "
        "HDR/audio metadata are not decoded.")));
    for (const auto& warning : e.warnings) edidFactsLayout_->addWidget(new Caption(q(warning)));
}

void DisplayFileToolsView::refreshLUT() {
    openLUT_->setEnabled(!loadingLUT_);
    lutSpinner_->setVisible(loadingLUT_);
    lutReading_->setVisible(loadingLUT_);
    lutErrorLine_->parentWidget()->setVisible(lutError_.has_value());
    lutErrorLine_->setText(lutError_ ? q(*lutError_) : QString());
    clear(lutFactsLayout_);
    lutFacts_->setVisible(lut_.has_value());
    sampler_->setVisible(lut_.has_value());
    if (!lut_) return;
    const CubeLUT& l = *lut_;
    auto add = [this](const QString& label, const QString& value) {
        lutFactsLayout_->addWidget(FormRows::fact(label, value));
    };
    add(QStringLiteral("File"), q(lutFile_));
    if (l.title) add(QStringLiteral("Title"), q(*l.title));
    const QString size = QString::number(static_cast<qlonglong>(l.size));
    add(QStringLiteral("Grid"), QStringLiteral("%1 × %1 × %1 (%2 samples)").arg(size).arg(static_cast<qulonglong>(l.samples.size())));
    add(QStringLiteral("Input minimum (RGB)"), q(FileToolsText::triple(l.domainMin)));
    add(QStringLiteral("Input maximum (RGB)"), q(FileToolsText::triple(l.domainMax)));
    refreshSample();
}

std::optional<CubeLUT::RGB> DisplayFileToolsView::sampledColor(const CubeLUT& lut) const {
    const auto r = FileToolsText::channel(red_->text().toStdString());
    const auto g = FileToolsText::channel(green_->text().toStdString());
    const auto b = FileToolsText::channel(blue_->text().toStdString());
    if (!r || !g || !b) return std::nullopt;
    try {
        return lut.sample({*r, *g, *b});
    } catch (const CubeLUT::ParseError&) {
        return std::nullopt;
    }
}

void DisplayFileToolsView::refreshSample() {
    const auto result = lut_ ? sampledColor(*lut_) : std::nullopt;
    sampleHint_->setVisible(!result);
    sampleRow_->setVisible(result.has_value());
    sampleValue_->setValue(result ? q(FileToolsText::triple(*result)) : QString());
}

}  // namespace lumenta
