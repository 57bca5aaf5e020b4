#pragma once

#include <memory>

// A boxed boolean, the value of the red-eye option.
class QKBoolValue {
public:
    explicit QKBoolValue(bool value) : _boolValue(value) {}
    static std::shared_ptr<QKBoolValue> initWithBoolen(bool value);
    bool boolValue() const { return _boolValue; }

private:
    bool _boolValue = false;
};
