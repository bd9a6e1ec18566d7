#pragma once
// The root class of objects that take part in events.
class TObject {
public:
    virtual ~TObject() = default;
};
