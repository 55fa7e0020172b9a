#include "headless/FilterPlan.h"

#include "control/Codes.h"

namespace kavro {

bool postFilterPlan(ControlSession& session, const FilterPlan& plan) {
    TRS& trs = session.trs();
    return session.postIfGiven(trs.filterParam, plan.filter, code::Filter) &&
           session.postIfGiven(trs.filterThicknessParam, plan.thickness, code::FilterThickness);
}

} // namespace kavro
