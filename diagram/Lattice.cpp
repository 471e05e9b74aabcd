#include "diagram/Lattice.h"

namespace hasse {

bool DrawLattice(vcl::TCanvas&, const DivisorLevels&, std::int32_t, int, int, TLabelStyle, TLatticeStyle) {
    return false;
}

}  // namespace hasse
