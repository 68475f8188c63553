#pragma once

namespace brevol {

// The maker's addresses, kept here alone so that a change of web site or
// support address is made in one place.
inline constexpr char kMakerName[] = "Halvard Systems";
inline constexpr char kInstituteWebSite[] = "https://www.orrin-institute.example/";
inline constexpr char kProgramFamilyWebSite[] = "https://knotwork-programs.example/";
inline constexpr char kSupportEmail[] = "support@halvard-systems.example";
inline constexpr char kSupportWebPage[] = "https://www.halvard-systems.example/support/";

} // namespace brevol
