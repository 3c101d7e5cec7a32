/*
 * Translates ad error codes to printed names and back through one constant table, so the two
 * directions cannot drift apart.
 */
#include "platform/services/ad_mediation.hpp"

#include "platform/services/enum_names.hpp"

namespace rw {
namespace {

// Unspecified last: it names any value missing from the table.
constexpr EnumNames<AdErrorCode, 10> kErrorNames{{{
    {AdErrorCode::NoFill, "NoFill"},
    {AdErrorCode::AdLoadFailed, "AdLoadFailed"},
    {AdErrorCode::AdDisplayFailed, "AdDisplayFailed"},
    {AdErrorCode::NetworkError, "NetworkError"},
    {AdErrorCode::NetworkTimeout, "NetworkTimeout"},
    {AdErrorCode::NoNetwork, "NoNetwork"},
    {AdErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {AdErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    {AdErrorCode::InvalidAdUnitId, "InvalidAdUnitId"},
    {AdErrorCode::Unspecified, "Unspecified"},
}}};

}  // namespace

std::string_view AdErrorCodeName(AdErrorCode code) {
  return kErrorNames.Name(code);
}

// The match is exact and case-sensitive: "NoFill" gives its code, while "nofill" gives nullopt
// rather than Unspecified.
std::optional<AdErrorCode> AdErrorCodeFromName(std::string_view name) {
  return kErrorNames.Find(name);
}

}  // namespace rw
