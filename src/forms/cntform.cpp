/*
 * Turns the dialog's stored parameter code into a TieParam for AcceptConstraint; a code without
 * one does nothing.
 */
#include "forms/cntform.h"

#include "model/constraint.h"
#include "model/display.h"

namespace corvane {

void CntOKClick(Model& model) {
    if (!EditablePeak(model)) return model.display().hideCntForm();
    if (const auto param = TieParamOfCnt(model.Run.CntParam)) AcceptConstraint(model, *param);
}

}  // namespace corvane
