#pragma once

// The kit's layout constants in one place, in device-independent pixels (one
// macOS point each). Views take their sizes from here rather than from literals.
namespace lumenta::metrics {

// Text sizes of the platform's text styles.
inline constexpr int kBodyFont = 13;
inline constexpr int kCalloutFont = 12;
inline constexpr int kCaptionFont = 10;
inline constexpr int kCaption2Font = 10;
inline constexpr int kTitle3Font = 15;
inline constexpr int kGlyphFont = 13;

// Opacities of the secondary and tertiary text tones.
inline constexpr double kSecondaryOpacity = 0.5;
inline constexpr double kTertiaryOpacity = 0.25;

// Disabled controls of the menu styles: dimmed, yet their text keeps 3:1.
inline constexpr double kDisabledOpacity = 0.6;

// Item rows: symbol column, spacing, insets and corner radius.
inline constexpr int kItemSymbolColumn = 18;
inline constexpr int kItemSpacing = 8;
inline constexpr int kItemInsetX = 6;
inline constexpr int kItemInsetY = 4;
inline constexpr double kItemRadius = 6;

// Capsule buttons.
inline constexpr int kCapsuleInsetX = 10;
inline constexpr int kCapsuleInsetY = 4;

// Circular symbol buttons.
inline constexpr int kGlyphButtonSize = 28;

// Selectable tiles and chips.
inline constexpr int kTileInsetX = 8;
inline constexpr int kTileInsetY = 6;
inline constexpr int kTileLineSpacing = 1;
inline constexpr double kTileRadius = 8;
inline constexpr int kChipInsetY = 5;
inline constexpr int kChipInsetX = 6;
inline constexpr double kChipRadius = 7;
inline constexpr double kSelectableBorder = 1.5;
// The focus ring of selectable tiles and chips: dashed, inset from the edge.
inline constexpr double kFocusRingWidth = 1.5;
inline constexpr double kFocusRingDash = 2;
inline constexpr double kFocusRingInset = 3;

// Text that shrinks before it elides goes down to this share of its size.
inline constexpr double kMinimumTextScale = 0.8;

// Dividers: inset on every side.
inline constexpr int kDividerInset = 6;

// Footnotes: horizontal padding.
inline constexpr int kFootnotePaddingX = 10;

// Badges: padding around the text.
inline constexpr int kBadgePaddingX = 7;
inline constexpr int kBadgePaddingY = 2;
inline constexpr double kBadgeFillOpacity = 0.14;

// Grouped forms.
inline constexpr int kFormMargin = 20;
inline constexpr int kFormSectionSpacing = 20;
inline constexpr int kFormRowInsetX = 10;
inline constexpr int kFormRowInsetY = 7;
inline constexpr double kFormRadius = 8;
inline constexpr double kFormFillOpacity = 0.04;
inline constexpr double kFormBorderOpacity = 0.10;
inline constexpr int kFormHeaderGap = 6;

// Switches.
inline constexpr int kSwitchWidth = 32;
inline constexpr int kSwitchHeight = 18;

// Adaptive grids: default gap between cells.
inline constexpr int kGridSpacing = 6;

// Spinners.
inline constexpr int kSpinnerSize = 16;
inline constexpr int kSpinnerSpokes = 8;
inline constexpr int kSpinnerIntervalMs = 80;

// The committing slider: integer steps of the underlying slider and the
// settle time of changes that are not a drag.
inline constexpr int kSliderSteps = 10000;
inline constexpr double kSliderCommitDelay = 0.3;
inline constexpr double kSliderCommitTolerance = 0.001;
// The value text beside a slider: a frame at least this wide, widened to hold
// the widest value whole in the font in use (desktop fonts run larger).
inline constexpr int kSliderValueWidth = 40;

}  // namespace lumenta::metrics
