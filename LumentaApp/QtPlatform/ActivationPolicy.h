#pragma once

#include <QObject>

namespace lumenta {

// Whether the app shows in the Dock with its menus (regular) or lives in the
// menu bar alone (accessory). This desktop has nothing to apply: the holder
// keeps the state for the Dock rules and tells when it changes.
class ActivationPolicy final : public QObject {
    Q_OBJECT
public:
    enum class Policy { regular, accessory };

    explicit ActivationPolicy(Policy initial = Policy::regular, QObject* parent = nullptr)
        : QObject(parent), policy_(initial) {}

    Policy policy() const { return policy_; }
    void setPolicy(Policy policy) {
        if (policy_ == policy) return;
        policy_ = policy;
        emit policyChanged(policy);
    }

signals:
    void policyChanged(lumenta::ActivationPolicy::Policy policy);

private:
    Policy policy_;
};

}  // namespace lumenta
