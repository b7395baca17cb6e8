/*
 * Computes log2 of a positive double, correctly rounded to 53 bits for a double or 64 bits for an
 * extended result, with zero, negatives, NaN, infinity and powers of two answered directly by the
 * two public entry points before any arithmetic. Every other argument first goes through fastlog2,
 * which evaluates a table-and-series formula in 128-bit integer arithmetic and hands the value
 * with an error bound to prove. When the rounding cannot be proven, exactlog2 takes over: it
 * squares an outward-rounded interval to get certain bits of log2 m, doubling the word count until
 * proveinterval sees both ends round alike.
 */
#include "log2.h"

#include <array>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "text/wideinteger.h"

namespace fractions::detail {

// The fast evaluation. Write x = m × 2^k, m in [1, 2), and take the bin i of
// m's first 9 fraction bits with its reciprocal r_i = R_i / 2^20 (the
// reciprocal of the bin's centre, except r = 1 for the first bin and r = 1/2
// for the last). Then
//     log2 x = k + log2(1 / r_i) + log2(1 + z),   z = r_i m - 1, |z| < 2^-9,
// where z = Z / 2^72 is exact (Z = R_i M - 2^72 for M = m 2^52), and
// log2(1 + z) = z P(z), P(z) = sum (-z)^n / ((n + 1) ln 2) for n = 0 .. 14
// (the rest is below 2^-137). Everything is integer arithmetic, and the
// error bounds, in units of the last bit kept, are:
// - P by Horner's rule, the terms from n = 7 on in 64-bit words at 2^-64
//   (each step within 1.84 units; u^7 < 2^-63 scales all that below 0.92
//   units of 2^-126), the others in 128-bit words at 2^-126 (a truncation
//   and a rounded coefficient per step, 2 units, damped by |z| < 2^-9):
//   within 3 units of 2^-126 in all.
// - Next to x = 1 (k = 0 in the first bin, k = -1 in the last) the result
//   is z P(z) itself, taken as a floating value with a 126- or 127-bit
//   significand G = floor(|Z| 2^s P / 2^64) (|Z| 2^s normalized): within 4
//   units of G's last bit. The bound used is 16.
// - Elsewhere |log2 x| > 2^-9.5 and the sum is kept in fixed point at
//   2^-116: log2(1 / r_i) from the table (within 0.5 units of 2^-126),
//   z P(z) (within 1.01 units of 2^-126), and the final truncation to
//   2^-116: within 1.01 units of 2^-116. The bound used is 2.
// The result is proven when the bits below the rounding point lie farther
// than the bound from half a unit; for 64 bits that fails for about one
// argument in 2^41 where |log2 x| is least, far fewer elsewhere, and the
// exact path decides instead.
//
// The exact path. log2 of a double is irrational except at powers of two
// (2^(p/q) with q > 1 is irrational), and those are handled apart, so it is
// never a rounding midpoint and enough correct bits always decide. The bits
// of log2 m come one by one from squaring: m^2 >= 2 gives a 1 and m^2 / 2
// goes on, otherwise a 0 and m^2 goes on. The squares are kept as an
// interval of multi-word fixed-point numbers rounded outward, so every bit
// taken is certain; an interval that straddles 2, or too few bits to round,
// restarts the whole with twice the words.

namespace {

using u128 = unsigned128;

// Joins two 64-bit halves into one 128-bit value, most significant half first; used for the
// 128-bit constants and the table rows.
constexpr u128 word(std::uint64_t high, std::uint64_t low) {
    return static_cast<u128>(high) << 64 | low;
}

// The first 9 fraction bits of m pick one of 512 bins; implicitbit is the hidden leading bit of a
// normal double's 53-bit significand, and one72 is the value 1 at the scale of R_i M (R at 2^-20
// times M at 2^-52).
constexpr int binbits = 9;
constexpr int bins = 1 << binbits;
constexpr std::uint64_t implicitbit = std::uint64_t{1} << 52;
constexpr u128 one72 = u128{1} << 72;

// R_i = round(2^30 / (1025 + 2i)), the centre of bin i being (1025 + 2i) / 1024.
constexpr std::array<std::uint32_t, bins> makereciprocals() {
    // Entries 0 and bins - 1 are left out of the loop and set exactly below, so z is exactly m - 1
    // or m / 2 - 1 there and log2(1 / r) is exactly 0 or 1.
    std::array<std::uint32_t, bins> r{};
    for (int i = 1; i < bins - 1; ++i) {
        // Halving (2^31 / d + 1) rounds 2^30 / d to nearest. For i = 1, d = 1027: 2^31 / 1027
        // truncates to 2091025, and (2091025 + 1) / 2 = 1045513, the nearest integer to 2^30 /
        // 1027 ≈ 1045512.97.
        r[i] = ((std::uint32_t{1} << 31) / static_cast<std::uint32_t>(1025 + 2 * i) + 1) / 2;
    }
    // r = 1 for the first bin: m is in [1, 1 + 2^-9), so z = m - 1 lies in [0, 2^-9).
    r[0] = std::uint32_t{1} << 20;
    // r = 1/2 for the last bin: m is in [2 - 2^-9, 2), so z = m/2 - 1 lies in [-2^-10, 0) and
    // log2(1 / r) is exactly 1.
    r[bins - 1] = std::uint32_t{1} << 19;
    return r;
}
// Built at compile time, so fastlog2 only indexes it.
constexpr std::array<std::uint32_t, bins> reciprocals = makereciprocals();

// 1 / ln 2 at 2^-126, rounded to nearest (computed with MPFR).
constexpr u128 inverseln2 = word(0x5c551d94ae0bf85d, 0xdf43ff68348e9f44);

// log2(2^20 / R_i) at 2^-126, rounded to nearest (computed with MPFR).
constexpr std::uint64_t logtable[bins][2] = {
    {0x0000000000000000, 0x0000000000000000}, {0x004525c43ff711f1, 0xf4e4bfa24844c3ff},
    {0x007321ca091cc006, 0x9026de153cc43c73}, {0x00a10646b2273578, 0x7c2dc52ed7803b95},
    {0x00ced8ddf7aced4d, 0x57626e9ad6d5d930}, {0x00fc8dbf6dd72760, 0x70fec282c590cc3d},
    {0x012a3063be9b6f22, 0x92b7c46932f3f7cb}, {0x0157bac9a6b12e86, 0x2083b0af7d588e00},
    {0x0185329fe81b3f06, 0x1637504a633322b7}, {0x01b291df38a542b4, 0xbf40e276f7335845},
    {0x01dfd85840bd174d, 0x6b849bd6ab4627f4}, {0x020d0bc2093fc46e, 0x98c2f57f8a0fcf24},
    {0x023a260c3f5b389d, 0x02a8314dd453f707}, {0x02672cf3719ed9bd, 0xa20babcdef25a54d},
    {0x02941a6148d2d207, 0x71b0327ff9f19eae}, {0x02c0f417da2745c4, 0x4ddee33ce7f54ec7},
    {0x02edb9efb8ab0386, 0x4a84f99c9c0d63c0}, {0x031a65c98866ffdd, 0xddf3aae5e11365d2},
    {0x0347036a5d36a10d, 0xb9cd361c8efe0ebe}, {0x037386b7eb57d806, 0x34ffd64b28b57b32},
    {0x039ff5821cb8cdd0, 0xd59ba09ad4ca778a}, {0x03cc4fa0ed16983b, 0x6f0980feaf091650},
    {0x03f88ee5fccc1dad, 0x75511dba2d58fd6d}, {0x0424bf32a56f3314, 0x68ae26758cd2baf7},
    {0x0450da5b2f967bc8, 0xdc2490c754b73ea4}, {0x047cda283c34ce67, 0x1091710e9cadc68a},
    {0x04a8ca8c1deda5b4, 0xbdee0800b3d9455b}, {0x04d4a5521f3b3e99, 0x628856cb7b22ea69},
    {0x05006a5171447c45, 0x107fbe8152d69676}, {0x052c1f7b99651f84, 0x4f9b0042f0dae51a},
    {0x0557b87592d00f30, 0xac99218d5bd687ed}, {0x0583414dfe5b608b, 0x15367ff864bbf9ec},
    {0x05aeb3c12dc2098f, 0xa7b2a0ef60cf6738}, {0x05da15cbc2bc6fbd, 0x76f1fcbaa423f5ea},
    {0x06056124135af649, 0x34531018769ac970}, {0x063095a090633f75, 0xd1fe8033b0431ddc},
    {0x065bb946330a3d0a, 0xfbc13072806212cd}, {0x0686c5c2594221df, 0xc286c750f8194dd5},
    {0x06b1c11f8cc8958e, 0x9dacb8590c62f1f9}, {0x06dca50531e03083, 0x74dfef8553495a4a},
    {0x07077783638fab10, 0x74d8daa89ca42991}, {0x073238789d801df0, 0xf263eae19c554453},
    {0x075ce1834ec5ac78, 0x40b7aa1654265f1b}, {0x078778bbedd46a48, 0x4df40da172020407},
    {0x07b1f7baf202d829, 0x495c8ae2ee7bd97a}, {0x07dc6ae6ff9f8940, 0xae2edd154cccdda7},
    {0x0806c58fc16fec6e, 0x74faf84bdbf0c996}, {0x08310dd8d4cdaf0b, 0x4d9a39d0e087d22a},
    {0x085b43a006675cc4, 0xa402128d4fed4a85}, {0x088566c30aa9a8e0, 0xa744be2261467680},
    {0x08af771f7de79d70, 0x3186125a62b864e0}, {0x08d97492e4838a10, 0x15eb78548180f5ae},
    {0x0903589ddd8a85f4, 0x405e6780f8c157dd}, {0x092d2fd47657a0e6, 0x508a6b64e696b619},
    {0x0956f3ba01b0ce55, 0x2d111e3093411cb6}, {0x0980a42ba5e18682, 0xbb02dad43b3386fb},
    {0x09aa4106721c95e4, 0xff2400e29bf4d813}, {0x09d3ca275ea99f47, 0x0bf026589c014471},
    {0x09fd45d96a70b5b7, 0x7c2d56803ae7eb90}, {0x0a26a7200813acb5, 0x3966bcf8f763b248},
    {0x0a4ffab70984e738, 0x34d531e945556a70}, {0x0a793a0cef774e95, 0x6c49eb23adc276ca},
    {0x0aa26b77e9de9e44, 0xcd2494d690b88ba3}, {0x0acb8860880213a6, 0xb96c6c3aa65b1acd},
    {0x0af490a325e60d40, 0x0e066e568e18d342}, {0x0b1d841c0a0ceb11, 0x5bc5c158e79416eb},
    {0x0b46692c97fccdf6, 0xe76687b5ac3d94d6}, {0x0b6f3fb9932c71f5, 0x40ec26bb6a4e84cd},
    {0x0b98011cb1d7a4b5, 0x0d36076fe1dad992}, {0x0bc0ad31e516f6e9, 0x35dc012fa6cb1a02},
    {0x0be94a65c679e7e7, 0x4e24ece9a295c4ab}, {0x0c11d89cc55d81e8, 0x1eeeb54de68b9665},
    {0x0c3a5124b9baf545, 0x56ade1c74c3e1ef7}, {0x0c62ba72a7282172, 0xf37e38625f3e9144},
    {0x0c8b0dce7752eabd, 0x43904e0aa2348231}, {0x0cb351b2ca88122e, 0x003879f1b504c250},
    {0x0cdb8603aa279b16, 0x0d5a4215452c5ea7}, {0x0d03aaa50bb7bdf6, 0xe3ad1dfc8709e005},
    {0x0d2bb8d2fe022999, 0x291cdb9995ec6e2b}, {0x0d53b7135c6948e0, 0x8bfab9ecc696beb1},
    {0x0d7ba549e13c5a80, 0x65c05d8d80ce4c19}, {0x0da37ca9b8c47d9b, 0x6124419d9073b509},
    {0x0dcb4a74891083c1, 0xe033863a598eb63e}, {0x0df307e03ac5d371, 0x8032bdf83d2e0deb},
    {0x0e1aae1718730201, 0x36283df70de8fe45}, {0x0e4243afd9fd6e6c, 0xd290fa65663044b6},
    {0x0e69cf4caee95342, 0x9bb1dcf3ab66b2fb}, {0x0e914355deedd85e, 0x21df1402b789727e},
    {0x0eb8a66a91dacb6f, 0x12a4b77dd3a3c09f}, {0x0edfff35679bff72, 0x134ca27a26f0bed7},
    {0x0f07400d209cf829, 0xd47cce57dc4a140d}, {0x0f2e6f9955dbc25a, 0x78f7378cfd1c6e88},
    {0x0f55948d1881f882, 0x4880860affc79a19}, {0x0f7ca800bdb25a8a, 0xe9c447a0de6cf52f},
    {0x0fa3a9d6fb194e3d, 0xbee244ee45fe53ad}, {0x0fca99f274b7ed96, 0x88f74aca04fa2026},
    {0x0ff17835bd0770a5, 0x1648216fa218aaaf}, {0x10184b61fa2b8dcb, 0x42b1daeb902751bd},
    {0x103f0c80bbeacde7, 0x684a740284e57e1e}, {0x1065bb746090dddd, 0xa60ade0f5278d8cf},
    {0x108c581f35670421, 0x7cad4b21d01fdf8e}, {0x10b2e94da6870402, 0xaf933b27e53a5683},
    {0x10d967fd74b37404, 0x3e3e05dc246e27e2}, {0x10ffd410ba7e678f, 0x0755e06ef9686ac1},
    {0x1126345c597ac23e, 0xc6c30022230de4a0}, {0x114c81d538884cbe, 0x8c5192555534abdc},
    {0x1172c355dd6c04d4, 0x8873474b7f792a24}, {0x1198f1cd48e8bc86, 0x1aa79d168e23de51},
    {0x11bf141ba580593d, 0x6ee4dff1698b44fb}, {0x11e5232a0e247150, 0x16ac0d6c6e68d581},
    {0x120b25de528ac1d9, 0x8342faec585ace8b}, {0x1231151ba83a2eb3, 0xb69fd18b668f689e},
    {0x1256f7cd847f19fd, 0x91ffaa996f7c0030}, {0x127cc6d137f762f2, 0x47426382c6d14942},
    {0x12a28917ddd475ca, 0xd7ffd78cb46a96dd}, {0x12c83e8b774b40ca, 0x53af3ca18b788e4b},
    {0x12ede0007e667312, 0xea2e8b7568506c3f}, {0x1313747087f9fc78, 0xe5f2e08a60758774},
    {0x1338fbc56735450d, 0x169cf340fa26af73}, {0x135e6ecac05c947f, 0xa747cf4d71c2925c},
    {0x1383d482a2d5f28e, 0xdfb7530e17a02b04}, {0x13a92cd6b494c342, 0xa6dde78138f64f80},
    {0x13ce77b08cc77516, 0x0ed57b0d72fa56a4}, {0x13f3add00966497e, 0xd6f284fa3dee70b0},
    {0x1418d64289377a75, 0x3c9aa77b7d606845}, {0x143df820e6e14c87, 0xc7de6cf5a7af7106},
    {0x146304f882619049, 0x6060e642f8ffd6be}, {0x1487fcaa01dc2d1b, 0x5593901bf00b0932},
    {0x14aced862c8d64bc, 0x55f749168c48024d}, {0x14d1d043e1d3d769, 0x3f804c947684b6bc},
    {0x14f69d8e68226883, 0xec18e0d87799077b}, {0x151b63c7ac3c8f9d, 0x0ea3fdccf8c5fd1a},
    {0x1540145a190afae1, 0x6ee0fd7abc4008f7}, {0x1564bdb30a0fb866, 0x83052864f1118237},
    {0x1589513143e48d20, 0x34d7f5cb95294f7b}, {0x15addd4d913770b0, 0x1cbda9ea4498c8cf},
    {0x15d2535b10a89411, 0xb9d9b357b138c6b6}, {0x15f6c1ddfc56458f, 0x8bcce3d251a65a9f},
    {0x161b2172bf97982a, 0x772c551f167dc05a}, {0x163f6aaa2d909618, 0xf40f7eee9444332a},
    {0x1663ac19a8417bd9, 0x652cd94923466743}, {0x1687de54cb1f2fb5, 0xf1f701eaf0c3e5e7},
    {0x16ac08a49386a88a, 0xc92f0b4c73d1948c}, {0x16d01c335dc9b48f, 0xd4a9a9a24d9403da},
    {0x16f427ad6d009344, 0x6cde5d7bac9cf7ad}, {0x17181c3178d2f660, 0x1026e493209187a6},
    {0x173c08773543aeab, 0x624710da350dac86}, {0x175fec6f8a62eb5c, 0x28f10df921c2f44d},
    {0x1783b927b9bf9b54, 0xb42a09f21d0a23f4}, {0x17a77d68a16a26e8, 0x3a12a925e1df6a8f},
    {0x17cb31ab716f8ed0, 0x9cf8f91a5c357d9a}, {0x17eed5d837c113dd, 0x2432da3ffa7fa15c},
    {0x181271544d67b108, 0xae4a99c3b791763d}, {0x1835fc9015841d33, 0xfc804dda598ed06a},
    {0x18597773792f770a, 0xbe0519b15bbfadbe}, {0x187ce96c54c4eac1, 0xba95d084c7ed5ee3},
    {0x18a04ae23f15c579, 0xd6b794d5e85f7efd}, {0x18c3a348c1cde063, 0xe11209c479844456},
    {0x18e6eb01966f1fb7, 0xc4942a92f57fc51c}, {0x190a21f46a1a32dc, 0xbe1ba99366a3eff4},
    {0x192d4f9d4b02e3ff, 0x4111683765292194}, {0x19506c5527642e01, 0xb6f73050aa85dade},
    {0x19737f9dbb4b5677, 0xdb1e4af2d9d543b0}, {0x199681ca188dfaed, 0x8bae7fd6b1b8ebbd},
    {0x19b97a61a96542ec, 0x70370f356f20e3ae}, {0x19dc69547d7f4bbc, 0xd6db05e958372e93},
    {0x19ff46ecdc3f7052, 0x16b87a48cf324ac5}, {0x1a2213121674e089, 0x4fd841b89a59d097},
    {0x1a44d556f3fffec0, 0xae7f0cd97d07c820}, {0x1a678dab5752b783, 0x2ff449bd2101e0e4},
    {0x1a8a344dd061ee25, 0xf478ff7bd22aa866}, {0x1aacd0d9adabc4ad, 0x04120d8c91227b8d},
    {0x1acf5b87a3e511d8, 0x34e127d00bd03740}, {0x1af1e3b2a03b18ab, 0xfc4fb8570687031b},
    {0x1b14521c803db448, 0x98238479129bd0f6}, {0x1b36bde2b2e6689e, 0xa03ea2e5b4c7c3a7},
    {0x1b59177847be83c3, 0xf6e9f65b626181e4}, {0x1b7b66899c43c432, 0xeb7fa54a8fcdee30},
    {0x1b9dab06316ee2be, 0xf96512906edf8c04}, {0x1bbfdd123e384025, 0x0c1db8e426b5f739},
    {0x1be20462a8ad21fb, 0x8fb36c01bf408987}, {0x1c0420e6d244032e, 0xbf202ca91213e78c},
    {0x1c26328e123670a8, 0x7c739a3644ca8399}, {0x1c483170eb6a5954, 0x5cb61ed1aa22a249},
    {0x1c6a254fa543e568, 0x386a3b7dd6355e50}, {0x1c8c15f60757d4c0, 0x7123e7554a204e88},
    {0x1cadf39d0453c872, 0xf81646fdcc24d945}, {0x1ccfbe2b187afd1e, 0xa05ad9f59ba30508},
    {0x1cf1855124abb126, 0x8e6321305e8aeb1c}, {0x1d13411ec7819580, 0x05f6ba79bec19449},
    {0x1d34e9980aaf6bdc, 0x732fa2f9b12c0aa5}, {0x1d5686912262f181, 0xeadc2a5f440d6884},
    {0x1d781fe9c3573f0d, 0xf985fb66048db37c}, {0x1d99a5b23588843b, 0x4bcdbbf4323f1ed0},
    {0x1dbb1fc737db9873, 0x85a99aa7484ccf9a}, {0x1ddc8e17a03ec9be, 0x3343855449eac550},
    {0x1dfdf0923b1560fa, 0x40d781942c951116}, {0x1e1f4725cb4491e3, 0x976be4cbba803977},
    {0x1e4091c10a409b44, 0x2182f338c2117277}, {0x1e61d052a81a1785, 0xe56a1c8e46dc2695},
    {0x1e8302c94b8b7ddb, 0x6252f26a2437f7ca}, {0x1ea429139206d432, 0xd9efe653629d765f},
    {0x1ec543200fc39228, 0xa9ddf547d42eb42d}, {0x1ee650dd4fccb52c, 0x4eafd2feecc84651},
    {0x1f075a4d35d1b8c3, 0x094e116102b309e9}, {0x1f284f3a5999ef1b, 0xd0027b3034d1da42},
    {0x1f4937a3aa431778, 0x006268cd659f0024}, {0x1f6a1b9398468eff, 0x6069186a5473bdd2},
    {0x1f8aeac350b9f733, 0x71cafee12f4c3e32}, {0x1fabb55c1ead988e, 0xc8fdba632a572d0e},
    {0x1fcc733044ac96a0, 0xa9291494fd7b5bd6}, {0x1fed242e06159a2e, 0x70efcff0f2aacd0a},
    {0x200dc8439d989e73, 0x27b6318409c02e94}, {0x202e678c96d488c4, 0x0e5dd477583e1331},
    {0x204ef19f4a6d1f02, 0xdb8e8efe44166475}, {0x206f76c76f2d3499, 0x628d5deca63c6784},
    {0x208feec5c3a6dea6, 0xc837831e85653b8b}, {0x20b0598857932230, 0xf8c8233ef7115b74},
    {0x20d0bf38f928c1c9, 0x43dcbc8e39ff4c29}, {0x20f10f50fc04b88f, 0xd41bbe5abc9999fc},
    {0x21115a38c7392b6d, 0x79e00c3b02d1018c}, {0x21319fe6f1081e8f, 0x858740a1106c8657},
    {0x2151cfc3640564fb, 0x22dcc2abf9fcc074}, {0x2171fa47bea232e5, 0xedfcddeb2e3bfefa},
    {0x2192171d67626ec4, 0xaeadf3f50ee3dea4}, {0x21b226322bc184b7, 0xb8ddb312bef8a8e5},
    {0x21d22fc6ad2d2192, 0xcf652d269f3edd8c}, {0x21f22b7b922652bb, 0xa445944db768b85a},
    {0x2212219731896512, 0x6cc5cae62770e871}, {0x22320158d809b8b4, 0x7cf5a6b347df0038},
    {0x2251e3c0b7f4787f, 0xe7d3810c81d6b4e7}, {0x2271afa9e1dc2ec5, 0x1f3b685e373ed258},
    {0x229175c19c35e09d, 0x9f0afc45350dc00c}, {0x22b12d970dec306a, 0x2aad1f65c033cbb8},
    {0x22d0df81aeb78f75, 0xb4e5a3bbcd5eda1a}, {0x22f0830ad0dc1f0e, 0xf171f09037e0eb0f},
    {0x2310208fa2203ba6, 0xf802d681ae017608}, {0x232faf93a00105e3, 0xb906a3df60a63859},
    {0x234f300432197f69, 0x6b9b04d4405b8ab1}, {0x236eaa471784d248, 0x5c0129e34a8a8bce},
    {0x238e15d70f3aaa35, 0x9217baf853f7554f}, {0x23ad7b1f8e798d6d, 0x357b90ad751d4368},
    {0x23ccd1958039675d, 0x76e62697509887bb}, {0x23ec21aa1015ff63, 0xd8137c9d12df84d4},
    {0x240b6b5321335d9f, 0xed3a555986ec5a91}, {0x242aa5fce058d497, 0xd47b1b7baec52c10},
    {0x2449d19479c4337d, 0x6ae6d836204361e6}, {0x2468f69687068d03, 0xfd6d9657337ceba9},
    {0x24880c6677359818, 0x9c74df2912b3e0c7}, {0x24a71b869a952082, 0x1b02cac014309806},
    {0x24c623eca8cd7869, 0x8b466ecd631e91d8}, {0x24e51cf353d7bb56, 0x45633e3319a6142c},
    {0x25040f257eac5ee2, 0xb8d8cd8c10f7a144}, {0x2522f1d807d9c02e, 0x61273b25b81eb085},
    {0x2541cd9b89af8959, 0x24170f3e75362bfe}, {0x2560a26598e35cf3, 0xd1d9726bca9aab8c},
    {0x257f6782573d4462, 0x6ff4a61d6c490a98}, {0x259e258af266dad4, 0x5d33ec9a73876bd5},
    {0x25bcdc74ea9ef60f, 0x7246ab72ec76e6ae}, {0x25db8383a4e35b56, 0x89db5b7b2dc4db92},
    {0x25fa1aa3ec0e32f3, 0x11793a0776cd29fb}, {0x2618b332369586de, 0xf65f249253edb856},
    {0x26373bb719bf3c3b, 0x098973a8a540758f}, {0x2655bcdceab790b1, 0x8a155c0e28df69fe},
    {0x267436990187989f, 0x671b27f0b0b92bd9}, {0x2692a01d4b3a7276, 0x79747a349ce47c59},
    {0x26b1021cb1947f0b, 0x4797944dd9775ef5}, {0x26cf53c34f7f2d07, 0x3f7f33d1a71a32b9},
    {0x26eda695d2a5650f, 0x2fb526ff04166c6c}, {0x270be8f43d3e3264, 0x4a63447056d66624},
    {0x272a239ce986da96, 0x9891a092f1f96967}, {0x27485685021f1ce4, 0x7094f8592d6f11bc},
    {0x276678ca1476e122, 0x545c5b31679d21bb}, {0x278493330ffbeebc, 0x918a3a506294e362},
    {0x27a2a5b50c30af3d, 0xf64ea96a102d8c63}, {0x27c0b0451a768395, 0x04c3289a16ff9372},
    {0x27deb2d846126134, 0x12848639004077c3}, {0x27fca47d8ff52252, 0x0c4e1a0976a41899},
    {0x281a8e0a35ad78d8, 0x8618a4f77468fe75}, {0x28386f732fd3aad7, 0xa3f836c5c2aa95cb},
    {0x285648ad70fce6ec, 0x36df3b208eed9f64}, {0x287419ade5c04d9b, 0x22c88544807f7d47},
    {0x2891e26974bc0e76, 0x44b68e4b5a63b34a}, {0x28af99ddaa5d5a3a, 0xa4e3cf91ec2c5bd0},
    {0x28cd48f0eff79870, 0x3614291c06907834}, {0x28eaf89533283f57, 0x40e79c4c32d32102},
    {0x290896c7f2ea9415, 0x3a7ed0dd2873c4b2}, {0x29262c782ea671bb, 0x8014e8fe637041b2},
    {0x2943b99aa951122b, 0xbc85e7878edddf26}, {0x2961351b7c042ffb, 0xa82e9449a366b9c7},
    {0x297eb0fdc34eb8fd, 0xffcae406bf29efb8}, {0x299c24306fa1e362, 0xf3e29c0dc823ccc3},
    {0x29b98596e0b2f855, 0x4e28cd001c496ada}, {0x29d6e74571f894e0, 0xe3c8748911186d40},
    {0x29f4370b493b1e04, 0xd8694bd1a1810dc1}, {0x2a117dee4d685382, 0x4674c67133ed5086},
    {0x2a2ec4ffe9edee45, 0x37fdb13093bd5428}, {0x2a4bf9fde41d54f9, 0x1a56ea2517073c3a},
    {0x2a6925f6b9e22230, 0x2e07d6849a5c15fd}, {0x2a8652046e1c96a3, 0x52bf587d203809a4},
    {0x2aa36bd3654e9877, 0x1afccc4a5ef5ff0c}, {0x2ac07c7ab4ed9340, 0xaccd3a8e3fa7dc8b},
    {0x2add83eed0f94975, 0x06a88ef07fbd5417}, {0x2afa8b553111d209, 0x471a903bbe63e1f6},
    {0x2b1780430eae6eef, 0x483a11a21509f5ba}, {0x2b346bdaf43ddc94, 0x210048633d3b7d10},
    {0x2b51574af147ba2c, 0xb11b5d3fc0410922}, {0x2b6e3016df147e5d, 0xbf22a4d08316535d},
    {0x2b8aff69e0396264, 0x0c4f106b8b5efa36}, {0x2ba7ce7a9c0d5e28, 0x4de89afbffc78c16},
    {0x2bc48abb8c8ebd72, 0x186a203743871233}, {0x2be146a88a5741bf, 0x5b4a91328a946f24},
    {0x2bfdf8f37b6c76ea, 0x7f98e76606907910}, {0x2c1aa1909969df3f, 0x61906c8d4680d5cc},
    {0x2c37372352549943, 0x4990aed0557bbf76}, {0x2c53cc3e7fc4084f, 0x19a080f91775416d},
    {0x2c7057886856777f, 0x59bd3933037d5ddc}, {0x2c8ce24e9f7c41f3, 0x28b73e433ba84e0f},
    {0x2ca959d54b73abb7, 0xbe90d243ec692f5e}, {0x2cc5c76713351984, 0x7bb57e87b0f40d90},
    {0x2ce2345a22e91bfd, 0xdaf2d45a17b2c24f}, {0x2cfe97463b081ac1, 0xbc5e1f5daa29f9a4},
    {0x2d1af01f67ac3637, 0xa56ab8a0a0e3c5a0}, {0x2d373ed9b00f74ef, 0x808121c1cd22c61c},
    {0x2d53836916946c62, 0xb8d1849439a4f915}, {0x2d6fbdc198cf00ec, 0xbaa4394861ee0a3a},
    {0x2d8bf74a95bc5d3c, 0xf8ff1769af61bcda}, {0x2da81d14170dcd55, 0x7610af09b3559922},
    {0x2dc441fbbb18467d, 0xa5533918e41f23f4}, {0x2de05c8205ce655b, 0xf0814648467ce7ce},
    {0x2dfc6c9adca885b4, 0x4ca21fb652505553}, {0x2e187bbbf3a2d3f8, 0x560318419393a2d2},
    {0x2e34805d18d3541d, 0xed564905ac481ff9}, {0x2e507a72234974a7, 0x5f207cca97d5d015},
    {0x2e6c69eee588e9df, 0x626bbfda4102463e}, {0x2e884ec72d934400, 0x2f9742e767557310},
    {0x2ea4327f05c16bac, 0x368aa4101e699c4d}, {0x2ec001ec93652f2b, 0x1325e7cd217184d7},
    {0x2edbd026fb28f1be, 0x8f85a93efc1b3869}, {0x2ef79d2aa06279d9, 0xefa187ebc84f5783},
    {0x2f1355bc4b402857, 0xa6bfb03677b839e7}, {0x2f2f0d046257d36f, 0x708d59b37df9ecb6},
    {0x2f4ab95daaeeb7ed, 0x579c59edc5fd034c}, {0x2f66646041ce8542, 0x1f388b1be62c0e00},
    {0x2f81fab9c7d95238, 0x95ec39c18ce22044}, {0x2f9d8fa9a709dc8b, 0xdb563592200c4af3},
    {0x2fb9232c23851b15, 0x7b074a87c7227313}, {0x2fd4a1dd80e44b35, 0xd198367b44cf54b7},
    {0x2ff01f0e6bfa8055, 0x000b9e682739eb2c}, {0x300b91055871e0e8, 0xc6bd4d7897a282a5},
    {0x3027016e76ccc57a, 0x9294cb4d267c1f7b}, {0x3042668a6cda63a1, 0xf4622b329a5c2e61},
    {0x305dc04cbc7e90f7, 0x02d0604907c782ef}, {0x3079186a31bdbf77, 0xfca3f4a0484cc7a2},
    {0x30945b568c46e734, 0xe9063000d094a510}, {0x30afa651d3cbc36e, 0x033732094fd0d05e},
    {0x30cadc02e6fd4e97, 0xb44b4c459ad130ed}, {0x30e60fee3c467ad3, 0xed6bc27879612d8c},
    {0x3101384028f12534, 0xb55eb2b4eae0fac5}, {0x311c5ebeaf40afb3, 0xb786d515375e6ba8},
    {0x3137799057181cba, 0x663539a9ce260022}, {0x31529280e006d657, 0x4c0d74b1e3bbcd3b},
    {0x316d95d5bdf14b77, 0x1085742874560040}, {0x3188a11417016e07, 0x78eae87b77b62d63},
    {0x31a3969d6917a1f5, 0x37c8f819d4968de7}, {0x31be8a2434352d64, 0x6fed138917a5d340},
    {0x31d97ba46828bce8, 0x10a4a69d62d24372}, {0x31f461303d852992, 0x8f467fa225df6711},
    {0x320f3abaf3f61110, 0x0851f2d719de26aa}, {0x322a12274059bc90, 0xae80940ff12782aa},
    {0x3244dd7ea6f3bb49, 0xeca5b7ccfb13d367}, {0x325f9cb45bf190fc, 0xec89560e044e3720},
    {0x327a59b3b0051076, 0xb8dd38b482cc70b2}, {0x32951478774c3241, 0x89f750fbd1dcc14c},
    {0x32afc3009c1b5009, 0x2ee8aaaec36a7c43}, {0x32ca653f42baade2, 0x70042d53f2870fe7},
    {0x32e5052b372ba9c2, 0xc0e8e1444ff8177d}, {0x32ff98b9b01b6556, 0x491cbb98e3c4489f},
    {0x331a29e7370647fa, 0xdb30479d1017e27f}, {0x3334aea335ccaaa3, 0xcb4c40d35f685f46},
    {0x334f30eff3951c2a, 0xc9d758f258dfaad0}, {0x3369a6b70d69b8b2, 0xb706b9bb53a921fc},
    {0x33841a00883f97df, 0x921155a018df6161}, {0x339e80b0344caebf, 0xa995e2be8fdf5505},
    {0x33b8e4d3d46e28ff, 0xe18cb546a613156c}, {0x33d33c496c138ecb, 0x1f173a7d7fe63534},
    {0x33ed91247c10bbb7, 0x5666e164825076b8}, {0x3407d93d3b284452, 0x6d9f2ac22ee29640},
    {0x34221eace828474b, 0xbcbbe157419f1532}, {0x343c5745ed4bb88c, 0xf852fc8804cc81c6},
    {0x34568d2747536b0b, 0xf48170e361c1a35f}, {0x3470c04c87392746, 0x4d3ced8d1b9eea73},
    {0x348ae67f642a3832, 0x81b9287cb7c24fb2}, {0x34a4ffb2bfb1fe6d, 0x5ac75d0eb00309e3},
    {0x34bf161113520096, 0x64f145bd76fd8cf9}, {0x34d92995e17a1deb, 0xffa51eb21bcf74c0},
    {0x34f32fff488e3a73, 0x654657477da1f75b}, {0x350d33805f671ebb, 0xf93c6b87513fd72d},
    {0x352729d177f3759a, 0x2bf6da6e0003f9bf}, {0x35411d2b677077cb, 0xc7d56871425fa1f9},
    {0x355b0340b3bd50d3, 0xe60fa8b92b28522e}, {0x3574e64ff0379ce6, 0x27d8e7e819a07a03},
    {0x358ec65486f587f5, 0xbc327d7cba14f49a}, {0x35a898f84bdb5365, 0x200c3b6eb5cc364c},
    {0x35c268826fd76a5e, 0x4295a83cb949d2ed}, {0x35dc34ee53166596, 0xc1b7a30779966bbf},
    {0x35f5f3dd16dfd4ae, 0xeac6b46156017556}, {0x360fa5416c9ae582, 0x392ba24bf3aab274},
    {0x36295dce02fc061c, 0x98ee1d452f7f0f14}, {0x364308c10e740ebc, 0xaa2639b6179ecbbc},
    {0x365ca60d361e54e1, 0xd5d593f64262ef34}, {0x3676400dc6a089b4, 0x3656e59357a212f6},
    {0x368fd6be0869b0e6, 0xc8c362af6a38d023}, {0x36a96a19411a4ce3, 0xc9f8143553dac836},
    {0x36c2efa9623065db, 0x9472d1585ef16735}, {0x36dc676102d5b680, 0x10e23362b7abb14b},
    {0x36f5e620e1d6c5c4, 0x4e60c0d300a534e8}, {0x370f56f8ef31f112, 0x0006929416f28a4f},
    {0x3728c458932a658f, 0xfa6a97369c8b1b63}, {0x374223bb41ef0ad5, 0xc883baf9d6076ddd},
    {0x375b7f9622f39821, 0xaec36c4dac94c202}, {0x3774d7e461dd81fe, 0xab62eca584e88fd1},
    {0x378e2218c1a9086f, 0x99582e5996fa9c7d}, {0x37a768b108134fc7, 0xfab184c2f9d2e339},
    {0x37c0aba85750a304, 0xb974b414bcff8033}, {0x37d9eaf9ced39ce5, 0x27217a5bf1f950ee},
    {0x37f31c0c9a467543, 0x96c04534cb618dff}, {0x380c4969fdd27164, 0x09b9f8d51d9d06f4},
    {0x3825687359ce9592, 0xd96f0676bae606d3}, {0x383e8e544999e611, 0xce5246579b7d020b},
    {0x3857a5d18f4fc7f3, 0x5fe009dda7debf9a}, {0x3870aedd8fddefb3, 0xde44ce931bfdbdd0},
    {0x3889beb52d65121e, 0x5055226cbd62e5f2}, {0x38a2c00bd12b8ed7, 0xa2ea73b120cfe62f},
    {0x38bbbd7edc87af11, 0x2db777dd1c820772}, {0x38d4b709506f3407, 0x9a05b6ca281ab150},
    {0x38eda1f55fa65436, 0x4e7ca3e0b9389926}, {0x390688e90af6fe95, 0xd4b875429d8b4a63},
    {0x391f6bdf4a46da3a, 0x14caddaf507d3ab3}, {0x39384ad312cbc131, 0xdad80e7036813091},
    {0x39511b0300e76d24, 0x61944b51d721eb64}, {0x3969e72094587585, 0x9672ee230c25a130},
    {0x3982af26b961d5d5, 0xd965b155bc0c1fa9}, {0x399b7310599c5a2c, 0xcb8f316f02f0e6d8},
    {0x39b428107b50e05a, 0x15167a7a672ee8ee}, {0x39ccd8e41d58836e, 0x8a8da01b7fdb4d25},
    {0x39e585862077e272, 0xfdeaa47c30ef5a34}, {0x39fe2df162cf7330, 0x86fe39b896b99949},
    {0x3a16d220bfdc49b9, 0xb3ec0b9d072075a7}, {0x3a2f6738c2462d58, 0x301a5b605b5eab2c},
    {0x3a47f804c82fac52, 0xf0b923c9207bab2c}, {0x3a60847fa466b43e, 0x4a3716e3f8b2473f},
    {0x3a790ca4271c5630, 0xa9756aeab8a3693d}, {0x3a91858b4569c3dc, 0xbcfed03f14833715},
    {0x3aaa04f097baa624, 0xddb791fb8003b0eb}, {0x3ac2750852bbf288, 0xcc774bc9b453af53},
    {0x3adae0af13f6b1df, 0x8f064362f91a0ae7}, {0x3af33cf23b024032, 0x8e25176d281a76a6},
    {0x3b0b9fa46a548228, 0x387f9d7388ef8e74}, {0x3b23f2e2b7244549, 0x38ea7a6d02fe29e2},
    {0x3b3c4c8b48ebfb0e, 0xe557216e8bd5b35f}, {0x3b5496afa4b52e56, 0x4ad1aab5e82ac401},
    {0x3b6cdc3da7a82178, 0xb4843617d7983ccc}, {0x3b851231515f99d6, 0x115c4f289fd86b30},
    {0x3b9d4e7fd4360646, 0x78d827f2e6633dc5}, {0x3bb57b239598708b, 0xde8b0e49499b9f38},
    {0x3bcdae1d4cf00617, 0x972f93bf3de8a6ee}, {0x3be5d15bcfb4afc0, 0x59fe00655249c23a},
    {0x3bfdefde3b3139d7, 0xe8d4440c25b70a27}, {0x3c16099f3219a7d6, 0x226a580e509b3dfe},
    {0x3c2e1e9954a26040, 0x168d6359208c09dd}, {0x3c4623b17800ec6e, 0x80ebdb1654ba7515},
    {0x3c5e2f0ae511e417, 0x76561a4ee1e22366}, {0x3c762a71c132f847, 0x58d8123965d91978},
    {0x3c8e20f66aa96b39, 0x4c48610326d5bfb5}, {0x3ca6129374c47fff, 0x3fec33e0d7ab4ce5},
    {0x3cbdff43705f5a30, 0x68dea46ac44de3ab}, {0x3cd5e700ebe260be, 0x5f8ffac20cd365b1},
    {0x3cedc9c67344a58c, 0xb4c9cf3e01345415}, {0x3d05a78e900d51cf, 0xddc9fa9214a7d802},
    {0x3d1d752408eae44a, 0x6199c2b711949fb6}, {0x3d3548ddfffaee65, 0xb7ee591b7564670a},
    {0x3d4d0c54945f63e1, 0xfbb26cae523a252d}, {0x3d64cab205f814a3, 0x75611f7bd1ccb2de},
    {0x3d7c83f0d1d5ee4a, 0xf6a66e1909e00196}, {0x3d9443499fcc67c3, 0x7d1bd842e63893da},
    {0x3dabf23d707c8b5b, 0x7ad7437844bdee9d}, {0x3dc39c020473cfa7, 0x22224b5838de9ab5},
    {0x3ddb354af9e74d35, 0x31beb577e3147be7}, {0x3df2d49d89c707f1, 0x4c53c9b4f4833e71},
    {0x3e0a6eb03067b21a, 0x6e4707bcbdb620b0}, {0x3e22037d5a46215c, 0xd4edc3b650f72351},
    {0x3e3987ad1142af64, 0xbd3df3db43c60616}, {0x3e5111db9a6a07a3, 0xe0d23246634c0dd3},
    {0x3e688b5bb89cc804, 0x2d2b89f7f1f76a4a}, {0x3e800ad536aa7c93, 0x991b73b6ed760376},
    {0x3e97798f481f07ea, 0x7b989ffe8c3b220c}, {0x3eaee2dc70de4eee, 0xdb55d0d93ce49ceb},
    {0x3ec6521abc87a953, 0x67a2ee9fcc729c54}, {0x3eddb080080d00a1, 0xb1faeb5fbc3a038f},
    {0x3ef5096778406098, 0x0a1670b6154c0048}, {0x3f0c5ccb625ecbf9, 0x220050cfa7beeec6},
    {0x3f23aaa61963c75c, 0x2e0611ceecb22e83}, {0x3f3afe640b07a1ed, 0x4b0784184540cad0},
    {0x3f52411e2e565e2e, 0x9a945742c2a19b75}, {0x3f697e3e0a10b6fd, 0xc973a67f50f26df6},
    {0x3f80b5bde83eb9ff, 0xff390c393c16f7e6}, {0x3f97e79810b0d77f, 0x3fe52ab4221df3cf},
    {0x3faf13c6c901ec3e, 0x135a98c40f67ccf9}, {0x3fc63a445499509d, 0x6ec3383873d89d54},
    {0x3fdd5b0af4aced19, 0x10bc6da4b147465b}, {0x4000000000000000, 0x0000000000000000},
};

// P(z) / ln 2 = sum (-z)^n / ((n + 1) ln 2), n = 0 .. 14: the terms from n = 7
// on (below 2^-63 in all) in 64-bit words at 2^-64, the others in 128-bit
// words at 2^-126.
constexpr int terms = 15;
// Terms n = 0 .. 6 get full 128-bit coefficients at 2^-126; terms 7 .. 14 only need 64 bits at
// 2^-64, since their sum is below 2^-63.
constexpr int wideterms = 7;

// Rounds a / d to nearest, ties upward. 2 a stays within 128 bits because the only dividend used
// is 1 / ln 2 at 2^-126, about 1.44 × 2^126.
constexpr u128 roundeddivide(u128 a, u128 d) { return (2 * a / d + 1) / 2; }

constexpr std::array<u128, wideterms> makewide() {
    std::array<u128, wideterms> c{};
    // c[n] = 1 / ((n + 1) ln 2) at 2^-126, rounded from the already rounded 1 / ln 2; each
    // rounding is within half a unit and is counted in the series bound.
    for (int n = 0; n < wideterms; ++n) c[n] = roundeddivide(inverseln2, static_cast<u128>(n + 1));
    return c;
}
// Only indices wideterms .. terms - 1 are filled; the lower entries stay zero, and series never
// reads them.
constexpr std::array<std::uint64_t, terms> makenarrow() {
    std::array<std::uint64_t, terms> c{};
    for (int n = wideterms; n < terms; ++n) {
        // Shifting by 62 moves 1 / ln 2 from 2^-126 to 2^-64 before the division. With n + 1 ≥ 8
        // the quotient is below 2^61, so the cast to 64 bits loses nothing.
        c[n] =
            static_cast<std::uint64_t>(roundeddivide(inverseln2 >> 62, static_cast<u128>(n + 1)));
    }
    return c;
}
// Both coefficient arrays are compile-time constants; series runs Horner's rule from the end of
// the narrow array down to widecoefficients[0].
constexpr std::array<u128, wideterms> widecoefficients = makewide();
constexpr std::array<std::uint64_t, terms> narrowcoefficients = makenarrow();

// __builtin_clzll is undefined for zero, so every caller has to pass a nonzero word.
int leadingzeros(std::uint64_t x) { return __builtin_clzll(x); }
// Counts the high word's leading zeros, or 64 plus the low word's when the high word is zero; a
// zero argument would reach the undefined builtin.
int leadingzeros(u128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? leadingzeros(high) : 64 + leadingzeros(static_cast<std::uint64_t>(x));
}

std::uint64_t high(u128 x) { return static_cast<std::uint64_t>(x >> 64); }
std::uint64_t low(u128 x) { return static_cast<std::uint64_t>(x); }

// floor(u h / 2^64), exact.
u128 multiplyshift64(std::uint64_t u, u128 h) {
    // u h / 2^64 splits into u × high(h), an integer, plus u × low(h) / 2^64, and only that second
    // part has a fraction, so flooring it alone gives the exact floor. The sum is at most (2^64 -
    // 1)^2 + 2^64 - 1 < 2^128, so it cannot overflow.
    return static_cast<u128>(u) * high(h) + high(static_cast<u128>(u) * low(h));
}

// floor(u h / 2^72), exact.
u128 multiplyshift72(std::uint64_t u, u128 h) { return multiplyshift64(u, h) >> 8; }

// P(z) / ln 2 at 2^-126 for u = |z| 2^72. The terms alternate for z > 0:
// the mask, all ones then, negates each product, without a branch.
u128 series(std::uint64_t u, bool alternating) {
    // With an all-ones mask, (t ^ mask) - mask is the two's-complement negation -t; with a zero
    // mask it leaves t unchanged. This gives the sign of (-z)^n without a branch.
    const std::uint64_t narrowmask = alternating ? ~std::uint64_t{0} : 0;
    // u is |z| at 2^-72, so u >> 8 is |z| at 2^-64, matching the narrow coefficients' scale.
    const std::uint64_t narrowu = u >> 8;
    // Horner's rule from the innermost coefficient: q_n = c_n + (-z) q_(n+1), first down to n = 7
    // in 64 bits.
    std::uint64_t q = narrowcoefficients[terms - 1];
    for (int n = terms - 2; n >= wideterms; --n) {
        // high(|z| 2^64 × q) = |z| q at 2^-64, truncated. Each step's truncation and rounded
        // coefficient is part of the 1.84-unit bound.
        const std::uint64_t t = high(static_cast<u128>(narrowu) * q);
        q = narrowcoefficients[n] + ((t ^ narrowmask) - narrowmask);
    }
    const u128 mask = alternating ? ~u128{0} : 0;
    // Shifting left by 62 moves the 64-bit partial sum from 2^-64 to 2^-126, so the wide loop
    // continues at the same scale.
    u128 h = static_cast<u128>(q) << 62;
    for (int n = wideterms - 1; n >= 0; --n) {
        // multiplyshift72(u, h) = |z| × h at 2^-126, since u carries |z| at 2^-72.
        const u128 t = multiplyshift72(u, h);
        h = widecoefficients[n] + ((t ^ mask) - mask);
    }
    // h is P(z) / ln 2 at 2^-126. It is positive and about 1.44, because |z| < 2^-9 keeps the
    // alternating terms small.
    return h;
}

// x = m 2^(k - 52), m in [2^52, 2^53).
struct decomposed {
    // m holds all 53 significant bits, with its leading bit at bit 52 even for subnormal inputs.
    std::uint64_t m;
    // k is the binary exponent of x. Subnormals reach k down to -1074.
    int k;
};

// Expects a positive finite x. The sign bit would corrupt field, and the all-ones field of
// infinity or NaN is not treated apart.
decomposed decompose(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    // The 11-bit biased exponent; zero marks a subnormal.
    const int field = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & (implicitbit - 1);
    // Normal number: x = (fraction + 2^52) × 2^(field - 1023 - 52).
    if (field != 0) return {fraction | implicitbit, field - 1023};
    // Subnormal: x = fraction × 2^-1074. fraction is nonzero here because zero is excluded by the
    // callers, as leadingzeros needs.
    const int shift = leadingzeros(fraction);
    // Shifting by shift - 11 moves the top set bit from 63 - shift to 52; k = (63 - shift) - 1074
    // keeps x = m 2^(k - 52). For the smallest subnormal, fraction = 1: shift = 63, m = 2^52, k =
    // -1074.
    return {fraction << (shift - 11), 63 - shift - 1074};
}

// Only an exact power of two normalizes to m = 2^52: a normal with zero fraction, or a subnormal
// with a single set bit. Callers test this first, because log2 there is an integer the rounding
// proofs cannot settle.
bool poweroftwo(double x) { return decompose(x).m == implicitbit; }

// A rounded magnitude: a significand of the requested bits and the number of bits dropped below
// it. The operator lets proveinterval check that the two ends of an interval round to the same
// result.
struct rounding {
    std::uint64_t significand;
    int shift;
    bool operator==(const rounding &o) const {
        return significand == o.significand && shift == o.shift;
    }
};

// The value is ±magnitude × 2^exponent within ±error units of its last
// bit, and magnitude has more than bits + 4 bits above the error. Rounded
// once, it is proven unless the bits cut off lie within the error of half
// a unit: away from that both ends round alike, across a power of two too.
bool prove(bool negative, u128 magnitude, int exponent, std::uint64_t error, int bits,
           roundedlog &result) {
    // shift is how many low bits of magnitude fall below the bits kept. The precondition on
    // magnitude's length keeps it above 4, so half is at least 2^4.
    int shift = 128 - leadingzeros(magnitude) - bits;
    u128 q = magnitude >> shift;
    // rest is the part cut off and half is half a unit of the kept bits; the true value's cut-off
    // part lies within rest ± error.
    const u128 rest = magnitude & ((u128{1} << shift) - 1), half = u128{1} << (shift - 1);
    // Fails when |rest - half| ≤ error. Then the true value may lie on either side of the
    // midpoint, and the caller has to fall back on the exact path.
    if (rest + error >= half && rest <= half + error) return false;
    // Beyond the error band, rest > half means rounding up for every value in the band. If the
    // increment carries to 2^bits, the significand renormalizes to 2^(bits - 1) and one more bit
    // counts as dropped.
    if (rest > half && ++q == u128{1} << bits) {
        q >>= 1;
        ++shift;
    }
    // The rounded value is q × 2^(shift + exponent), with q in [2^(bits-1), 2^bits).
    result = {negative, static_cast<std::uint64_t>(q), shift + exponent};
    return true;
}

}  // namespace

bool fastlog2(double x, int bits, roundedlog &result) {
    // decompose needs positive finite x; the public callers exclude everything else, and powers of
    // two as well, before reaching this.
    const decomposed d = decompose(x);
    // d.m >> 43 keeps the implicit bit and the first 9 fraction bits, and the mask drops the
    // implicit bit. For m = 1.5 the first fraction bit alone is set, so bin = 256.
    const int bin = static_cast<int>(d.m >> (52 - binbits)) & (bins - 1);
    // R < 2^21 and M < 2^53, so the product fits easily in 128 bits.
    const u128 scaled = static_cast<u128>(reciprocals[bin]) * d.m;  // r m 2^72
    // below means r m < 1, so z is negative and the sign of every series term is fixed.
    const bool below = scaled < one72;
    // |Z| = |r m - 1| × 2^72 < 2^63 because |z| < 2^-9, so the low word holds all of it.
    const std::uint64_t u = low(below ? one72 - scaled : scaled - one72);
    // series alternates when z > 0, which is !below.
    const u128 p = series(u, !below);
    // These two cases cover x in [1, 1 + 2^-9) and [1 - 2^-10, 1), where log2(1 / r) + k is
    // exactly 0. The result is just z P(z), kept in floating form so that its tiny size costs no
    // relative precision.
    if ((bin == 0 && d.k == 0) || (bin == bins - 1 && d.k == -1)) {
        // u is nonzero here: in the first bin, u = 0 only at m = 1, which means x = 1, a power of
        // two; the last bin would need m = 2, which is out of range.
        const int shift = leadingzeros(u);
        // G = floor(|Z| 2^s × p / 2^64), and z P = |Z| 2^-72 × p 2^-126, which equals G × 2^(-134
        // - s). The result is negative exactly when z is, because P > 0.
        return prove(below, multiplyshift64(u << shift, p), -134 - shift, 16, bits, result);
    }
    // y = |z P(z)| / ln 2 at 2^-126, that is |log2(1 + z)|.
    const u128 y = multiplyshift72(u, p);
    const u128 t = word(logtable[bin][0], logtable[bin][1]);
    // fraction approximates log2 m = log2(1 / r) + log2(1 + z), which lies in [0, 1]. log2(1 + z)
    // has the sign of z, so it is subtracted when below.
    const u128 fraction = below ? t - y : t + y;
    // Casting k through int64_t sign-extends a negative k into two's complement, so a single add
    // gives k + log2 m at 2^-116. |k| ≤ 1074 keeps the sum well inside the signed range.
    const u128 sum = (static_cast<u128>(static_cast<std::int64_t>(d.k)) << 116) + (fraction >> 10);
    // The top bit is the sign. It is set only when k < 0, since log2 m is below 1: for x = 0.75, k
    // = -1 and the sum is about -0.415.
    const bool negative = (sum >> 127) != 0;
    return prove(negative, negative ? -sum : sum, -116, 2, bits, result);
}

namespace {

using limbs = std::vector<std::uint64_t>;  // least significant first

// Fixed point with 2 integer bits: v / 2^(64 n - 2) for n limbs.
void increment(limbs &v) {
    for (std::uint64_t &w : v) {
        if (++w != 0) return;
    }
}

// v^2, truncated, plus one unit when rounding up: into result.
void square(const limbs &v, limbs &result, limbs &product, bool up) {
    // product must have 2n limbs; it is passed in so the buffer can be reused across calls.
    const std::size_t n = v.size();
    // Cleared first because the inner loop adds into product[i + j] rather than assigning to it.
    std::fill(product.begin(), product.end(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < n; ++j) {
            // Schoolbook multiply: the 64 × 64-bit product plus the limb plus the carry is at most
            // 2^128 - 1, so it never overflows u128.
            const u128 t = static_cast<u128>(v[i]) * v[j] + product[i + j] + carry;
            product[i + j] = low(t);
            carry = high(t);
        }
        product[i + n] = carry;
    }
    // v^2 is at 2^-(128n - 4). Dropping the low 64n - 2 bits, which is the low n - 1 limbs and 62
    // bits of the next, leaves it at 2^-(64n - 2) again.
    for (std::size_t i = 0; i < n; ++i) result[i] = product[n - 1 + i] >> 62 | product[n + i] << 2;
    // For the upper end, one unit is added even when nothing was cut off, so the result is always
    // at least the true square.
    if (up) increment(result);
}

void halve(limbs &v, bool up) {
    // The low bit about to be shifted out decides whether rounding up changes anything.
    const bool odd = (v[0] & 1) != 0;
    // Each limb takes the low bit of the limb above it as its new top bit.
    for (std::size_t i = 0; i + 1 < v.size(); ++i) v[i] = v[i] >> 1 | v[i + 1] << 63;
    v.back() >>= 1;
    // Rounding up only adds when a 1 was lost, so the upper end stays at least v / 2.
    if (up && odd) increment(v);
}

// With 2 integer bits, the top limb's bit 63 is the 2^1 bit, so it is set exactly when the value
// is in [2, 4).
bool atleasttwo(const limbs &v) { return (v.back() >> 63) != 0; }

using bitstring = std::vector<std::uint8_t>;  // most significant first

// Adds one at the least significant end and carries toward the front. An all-ones string grows a
// new leading 1, so 11 becomes 100.
void increment(bitstring &b) {
    for (std::size_t i = b.size(); i-- > 0;) {
        b[i] ^= 1;
        if (b[i] == 1) return;
    }
    b.insert(b.begin(), 1);
}

// b rounded to `bits` significant bits, or false if b has too few bits
// below them to be worth rounding.
bool roundto(const bitstring &b, int bits, rounding &r) {
    // Leading zeros are skipped so that `bits` counts significant bits.
    std::size_t first = 0;
    while (first < b.size() && b[first] == 0) ++first;
    const std::size_t length = b.size() - first;
    // Needs the kept bits, a round bit and at least one bit beyond it; shorter strings are
    // rejected so that trylog2 can try again with more words.
    if (length < static_cast<std::size_t>(bits) + 2) return false;
    u128 q = 0;
    for (int i = 0; i < bits; ++i) q = q << 1 | b[first + i];
    const std::size_t roundbit = first + bits;
    bool sticky = false;
    for (std::size_t i = roundbit + 1; i < b.size(); ++i) sticky = sticky || b[i] != 0;
    int shift = static_cast<int>(length) - bits;
    // Round half to even: up when the round bit is set and either a lower bit is set or q is odd.
    if (b[roundbit] != 0 && (sticky || (q & 1) != 0)) {
        // A carry to 2^bits renormalizes exactly as in prove.
        if (++q == u128{1} << bits) {
            q >>= 1;
            ++shift;
        }
    }
    // shift counts the bits below q, in units of the string's last bit.
    r = {static_cast<std::uint64_t>(q), shift};
    return true;
}

// log2 x lies in [k + F / 2^N, k + (F + 1) / 2^N] for the N bits F of
// log2 m: its magnitude, in units of 2^-N, lies between the two strings.
bool proveinterval(int k, const bitstring &f, int bits, roundedlog &result) {
    // For k ≥ 0, |log2 x| = k + F / 2^N. For k < 0, log2 x = k + log2 m < 0, and its magnitude is
    // (-k - 1) + (2^N - F) / 2^N; 2^N - F equals the complement of F plus one unit, which is why
    // the bits are flipped below.
    const unsigned whole = k < 0 ? static_cast<unsigned>(-k - 1) : static_cast<unsigned>(k);
    bitstring below;
    // 32 bits of integer part are ample, since |k| ≤ 1074.
    for (int i = 31; i >= 0; --i) below.push_back(static_cast<std::uint8_t>(whole >> i & 1));
    for (std::uint8_t bit : f) below.push_back(k < 0 ? bit ^ 1 : bit);
    bitstring above = below;
    // above is the other end of the interval, one unit of 2^-N beyond below, whichever the sign.
    increment(above);
    rounding lower{}, upper{};
    // Rounding is monotone, so when both ends round to the same value, every value between them
    // does too, and the true logarithm is among them.
    if (!roundto(below, bits, lower) || !roundto(above, bits, upper) || !(lower == upper))
        return false;
    // The rounded value is significand × 2^(shift - N), because the strings are in units of 2^-N.
    result = {k < 0, lower.significand, lower.shift - static_cast<int>(f.size())};
    return true;
}

bool trylog2(const decomposed &d, int bits, std::size_t words, roundedlog &result) {
    // below and above bracket the running square m^(2^j) / 2^(bits taken as 1). next and product
    // are scratch buffers reused on every step.
    limbs below(words), above(words), next(words), product(2 * words);
    // Shifting m left by 10 moves its leading bit from 52 to 62, the 2^0 position of the top limb,
    // so both ends start exactly at m and the lower limbs are zero.
    below.back() = d.m << 10;  // m at 2^-(64 words - 2)
    above = below;
    bitstring f;
    // At most 64 (words - 1) bits are taken, giving one spare limb of precision for the outward
    // roundings to accumulate in.
    const std::size_t most = 64 * words - 64;
    while (f.size() < most) {
        // below is squared rounding down and above rounding up, so the true square always stays
        // inside the interval.
        square(below, next, product, false);
        below.swap(next);
        square(above, next, product, true);
        above.swap(next);
        // below ≥ 2 implies above ≥ 2, so the bit is 1 for every value in the interval. Both ends
        // are then halved, again rounded outward.
        if (atleasttwo(below)) {
            halve(below, false);
            halve(above, true);
            f.push_back(1);
        } else if (!atleasttwo(above)) {
            f.push_back(0);
        } else {
            // The interval straddles 2, so the next bit is uncertain; the bits found so far are
            // still tried.
            break;
        }
    }
    // Fails when the bits cannot decide the rounding, and exactlog2 then tries again with twice
    // the words.
    return proveinterval(d.k, f, bits, result);
}

}  // namespace

// Callers pass only positive finite non-powers of two. There log2 x is irrational, so some
// precision always decides the rounding and the loop ends.
roundedlog exactlog2(double x, int bits) {
    const decomposed d = decompose(x);
    roundedlog result{};
    // Starts at 4 words, that is 256-bit squares, and doubles the words on each failure.
    for (std::size_t words = 4; !trylog2(d, bits, words, result); words *= 2) {
    }
    return result;
}

namespace {

double nan() { return std::numeric_limits<double>::quiet_NaN(); }
double infinity() { return std::numeric_limits<double>::infinity(); }

// The fast path decides almost every argument; the exact path runs only when prove finds the value
// too close to a rounding midpoint.
roundedlog log2of(double x, int bits) {
    roundedlog r{};
    if (!fastlog2(x, bits, r)) r = exactlog2(x, bits);
    return r;
}

}  // namespace

double log2double(double a) {
    // !(a > 0) catches zeros, negatives and NaN in one test: either zero gives -infinity, a NaN is
    // returned as it came, and a negative number gives a quiet NaN.
    if (!(a > 0)) return a == 0 ? -infinity() : a != a ? a : nan();
    if (a == infinity()) return a;
    // For a power of two, log2 is the integer exponent, so it is returned exactly.
    if (poweroftwo(a)) return decompose(a).k;
    // A 53-bit significand in [2^52, 2^53) is exactly the significand of a double.
    const roundedlog r = log2of(a, 53);
    // The value is significand × 2^exponent, which is 1.f × 2^(exponent + 52), so the biased field
    // is exponent + 52 + 1023, and subtracting the hidden bit leaves the 52 fraction bits. For a =
    // 3, the result ≈ 1.585 has exponent -52 and field 1023. The result is never subnormal: its
    // magnitude lies between about 2^-53 and 1075.
    const std::uint64_t bits = static_cast<std::uint64_t>(r.negative) << 63 |
                               static_cast<std::uint64_t>(r.exponent + 52 + 1023) << 52 |
                               (r.significand - implicitbit);
    double result = 0;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

extended log2extended(double x) {
    // The same special cases as log2double, so only positive finite non-powers of two reach the
    // rounding.
    if (!(x > 0)) return x == 0 ? -infinity() : x != x ? x : nan();
    if (x == infinity()) return x;
    if (poweroftwo(x)) return extended(decompose(x).k);
    // 64 significant bits, so the significand from log2of runs from 2^63 to below 2^64 before
    // makeextended assembles the result.
    const roundedlog r = log2of(x, 64);
    return makeextended(r.negative, r.significand, r.exponent);
}

}  // namespace fractions::detail
