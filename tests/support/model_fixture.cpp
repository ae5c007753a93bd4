/*
 * Starts the model, then empties the log of the calls that made.
 */
#include "recording_display.h"

#include "model/xps.h"

ModelFixture::ModelFixture() {
    corvane::InitialiseModel(model);
    display.clear();
}
