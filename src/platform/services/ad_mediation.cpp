#include "platform/services/ad_mediation.hpp"

#include <array>
#include <utility>

namespace rw {
namespace {

constexpr std::array<std::pair<AdErrorCode, std::string_view>, 10> kErrorNames{{
    {AdErrorCode::Unspecified, "Unspecified"},
    {AdErrorCode::NoFill, "NoFill"},
    {AdErrorCode::AdLoadFailed, "AdLoadFailed"},
    {AdErrorCode::AdDisplayFailed, "AdDisplayFailed"},
    {AdErrorCode::NetworkError, "NetworkError"},
    {AdErrorCode::NetworkTimeout, "NetworkTimeout"},
    {AdErrorCode::NoNetwork, "NoNetwork"},
    {AdErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {AdErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    {AdErrorCode::InvalidAdUnitId, "InvalidAdUnitId"},
}};

}  // namespace

std::string_view AdErrorCodeName(AdErrorCode code) {
  for (auto& [c, name] : kErrorNames)
    if (c == code) return name;
  return "Unspecified";
}

std::optional<AdErrorCode> AdErrorCodeFromName(std::string_view name) {
  for (auto& [c, n] : kErrorNames)
    if (n == name) return c;
  return std::nullopt;
}

}  // namespace rw
