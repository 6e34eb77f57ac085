#pragma once

namespace lumenta {

// Starting the app when the user logs in. Used on the main thread.
class LoginItem {
public:
    // What a registration came to.
    enum class Result {
        done,
        // The system wants the user to allow the item first; it is not enabled yet.
        requiresApproval,
    };

    virtual ~LoginItem() = default;

    // The app starts at login.
    virtual bool isEnabled() const = 0;
    // Registers (true) or unregisters (false) the app. Throws an exception whose
    // what() is the sentence to show when that fails; nothing changes then.
    virtual Result setEnabled(bool enabled) = 0;
};

}  // namespace lumenta
