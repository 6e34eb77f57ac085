#pragma once

#include "DisplayCore/Codecs/CubeLUT.h"
#include "DisplayCore/Codecs/EDID.h"
#include "LumentaApp/State/FilePanels.h"
#include "LumentaApp/State/WorkerRelay.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace lumenta {

class FactValueLabel;

class FormSection;
class Spinner;
class ToneLabel;

// The "File Tools" page: read-only inspectors of an EDID file and of a 3D .cube
// table with a colour sampler. Files are read and parsed on a worker thread; a
// result that arrives after the page has gone is dropped.
class DisplayFileToolsView final : public QWidget {
    Q_OBJECT
public:
    DisplayFileToolsView(MainQueue& queue, std::shared_ptr<FilePanels> panels, QWidget* parent = nullptr);

    void importEDID();
    void importLUT();
    const std::optional<EDID>& edid() const { return edid_; }
    const std::optional<CubeLUT>& lut() const { return lut_; }
    const std::optional<std::string>& edidError() const { return edidError_; }
    const std::optional<std::string>& lutError() const { return lutError_; }
    bool loadingEDID() const { return loadingEDID_; }
    bool loadingLUT() const { return loadingLUT_; }
    // The sampler's result for the current channel texts.
    std::optional<CubeLUT::RGB> sampledColor(const CubeLUT& lut) const;

private:
    void startEDID(const std::filesystem::path& file);
    void startLUT(const std::filesystem::path& file);
    void refreshEDID();
    void refreshLUT();
    void refreshSample();

    std::shared_ptr<FilePanels> panels_;
    WorkerRelay relay_;
    std::optional<EDID> edid_;
    std::optional<CubeLUT> lut_;
    std::string edidFile_;
    std::string lutFile_;
    std::optional<std::string> edidError_;
    std::optional<std::string> lutError_;
    bool loadingEDID_ = false;
    bool loadingLUT_ = false;

    QPushButton* openEDID_;
    Spinner* edidSpinner_;
    QLabel* edidReading_;
    ToneLabel* edidErrorLine_;
    QWidget* edidFacts_;
    QVBoxLayout* edidFactsLayout_;
    QPushButton* openLUT_;
    Spinner* lutSpinner_;
    QLabel* lutReading_;
    ToneLabel* lutErrorLine_;
    QWidget* lutFacts_;
    QVBoxLayout* lutFactsLayout_;
    QWidget* sampler_;
    QLineEdit* red_;
    QLineEdit* green_;
    QLineEdit* blue_;
    ToneLabel* sampleHint_;
    QWidget* sampleRow_;
    FactValueLabel* sampleValue_;
};

}  // namespace lumenta
