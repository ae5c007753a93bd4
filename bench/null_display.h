// A Display that does nothing, so the benchmarks time the core alone.
#pragma once

#include "model/display.h"

class NullDisplay final : public corvane::Display {
public:
    void setChi(int, const std::string&) override {}
    void setSumCS(const std::string&) override {}
    void setPeakButtonCaption(int, const std::string&) override {}
    void setPeakButtonEnabled(int, bool) override {}
    void setActualFWHM(const std::string&) override {}
};
