#include "headless/FilterPlan.h"

namespace kavro {

bool postFilterPlan(ControlSession& session, const FilterPlan& plan) {
    return session.postIfGiven(plan.filter, &OperatorPort::postFilter) &&
           session.postIfGiven(plan.thickness, &OperatorPort::postFilterThickness);
}

} // namespace kavro
