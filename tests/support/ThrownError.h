#pragma once

#include "DisplayCore/Model/DisplayError.h"

#include <gtest/gtest.h>

namespace lumenta::test {

// The DisplayError the body throws; fails the test when it throws none.
template <class Body>
DisplayError thrownDisplayError(Body&& body) {
    try {
        body();
    } catch (const DisplayError& error) {
        return error;
    }
    ADD_FAILURE() << "no DisplayError was thrown";
    return DisplayError::backend("<nothing thrown>");
}

}  // namespace lumenta::test
