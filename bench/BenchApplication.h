#pragma once

class QApplication;

namespace lumenta::bench {

// The one widget application of the benchmark process, made on first use and
// drawing offscreen.
QApplication& application();

}  // namespace lumenta::bench
