#include "tests/app/support/FindChildCounter.h"

#include <QObject>

#include <dlfcn.h>

#include <atomic>

namespace {

std::atomic<long> searches{0};

// The library's own helper, looked up past this binary's stand-in.
template <class Function>
Function next(const char* symbol) {
    void* found = dlvsym(RTLD_NEXT, symbol, "Qt_6");
    if (!found) found = dlsym(RTLD_NEXT, symbol);
    return reinterpret_cast<Function>(found);
}

}  // namespace

// The stand-ins: the templates of QObject call these, and the binary's own
// definitions come before the library's.
QObject* qt_qFindChild_helper(const QObject* parent, const QString& name, const QMetaObject& mo,
                              Qt::FindChildOptions options) {
    using Helper = QObject* (*)(const QObject*, const QString&, const QMetaObject&, Qt::FindChildOptions);
    static const Helper real = next<Helper>("_Z20qt_qFindChild_helperPK7QObjectRK7QStringRK11QMetaObject6QFlagsIN2Qt15FindChildOptionEE");
    ++searches;
    return real(parent, name, mo, options);
}

void qt_qFindChildren_helper(const QObject* parent, const QString& name, const QMetaObject& mo, QList<void*>* list,
                             Qt::FindChildOptions options) {
    using Helper = void (*)(const QObject*, const QString&, const QMetaObject&, QList<void*>*, Qt::FindChildOptions);
    static const Helper real = next<Helper>(
        "_Z23qt_qFindChildren_helperPK7QObjectRK7QStringRK11QMetaObjectP5QListIPvE6QFlagsIN2Qt15FindChildOptionEE");
    ++searches;
    real(parent, name, mo, list, options);
}

namespace lumenta::test {

FindChildCounter::FindChildCounter() : start_(searches.load()) {}

int FindChildCounter::calls() const { return static_cast<int>(searches.load() - start_); }

}  // namespace lumenta::test
