/* The port's own maths: accurate double-precision transcendental functions for targets whose C runtime lacks them. */
#ifndef ZORVY_PORT_MATH_H
#define ZORVY_PORT_MATH_H

/* mingw-w64 links sin, cos, tan, pow and their relatives statically from its
 * support library, which computes them with x87 instructions: fsin and fcos
 * reduce their argument by a 66-bit pi (sin (1e22) has the wrong sign) and pow
 * drifts by up to two hundred units in the last place.  The engine takes these
 * functions from here on Windows instead.  They are the fdlibm algorithms with
 * full Payne-Hanek reduction for sin, cos and tan, and the table-driven exp,
 * log and pow of Arm's optimized routines (error bounds: sin, cos, tan, asin,
 * acos, atan, atan2 below 1 ulp; exp 0.511 ulp; log 0.519 ulp; pow 0.52 ulp,
 * so pow is exact wherever the result is representable).  All of it assumes
 * SSE2 arithmetic in double precision and round-to-nearest.
 *
 * Elsewhere the C library's own functions are accurate and the engine calls
 * them; this code is then built only for the unit test that compares it with
 * them. */
#ifndef ZORVY_PORT_OWN_MATH
#if defined(_WIN32)
#define ZORVY_PORT_OWN_MATH 1
#else
#define ZORVY_PORT_OWN_MATH 0
#endif
#endif

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

double zorvy_port_math_sin (double x);
double zorvy_port_math_cos (double x);
double zorvy_port_math_tan (double x);
double zorvy_port_math_asin (double x);
double zorvy_port_math_acos (double x);
double zorvy_port_math_atan (double x);
double zorvy_port_math_atan2 (double y, double x);
double zorvy_port_math_exp (double x);
double zorvy_port_math_log (double x);
double zorvy_port_math_pow (double x, double y);

#ifdef __cplusplus
}
#endif

/* The function the engine calls for a C library maths function of that name. */
#if ZORVY_PORT_OWN_MATH
#define ZORVY_PORT_MATH(name) zorvy_port_math_##name
#else
#define ZORVY_PORT_MATH(name) name
#endif

#if ZORVY_PORT_OWN_MATH && defined(__cplusplus)

/* Kernels and reduction shared by sin, cos and tan. */
extern "C" {
double zorvy_port_math_kernel_sin (double x, double y, int iy);
double zorvy_port_math_kernel_cos (double x, double y);
double zorvy_port_math_kernel_tan (double x, double y, int odd);
int zorvy_port_math_rem_pio2 (double x, double *y);
int zorvy_port_math_rem_pio2_large (double *x, double *y, int e0, int nx, int prec);
}

#define EXP_TABLE_BITS 7
#define EXP_POLY_ORDER 5
#define EXP_USE_TOINT_NARROW 0
#define EXP2_POLY_ORDER 5
extern "C" const struct exp_data
{
  double invln2N;
  double negln2hiN;
  double negln2loN;
  double shift;
  double poly[4]; /* the last four coefficients */
  double exp2_shift;
  double exp2_poly[EXP2_POLY_ORDER];
  uint64_t tab[2 * (1 << EXP_TABLE_BITS)];
} zorvy_port_math_exp_data;

#define LOG_TABLE_BITS 7
#define LOG_POLY_ORDER 6
#define LOG_POLY1_ORDER 12
extern "C" const struct log_data
{
  double ln2hi;
  double ln2lo;
  double poly1[LOG_POLY1_ORDER - 1];
  double poly[LOG_POLY_ORDER - 1]; /* the first coefficient is 1 */
  struct
  {
    double invc, logc;
  } tab[1 << LOG_TABLE_BITS];
  struct
  {
    double chi, clo;
  } tab2[1 << LOG_TABLE_BITS]; /* without fused multiply-add */
} zorvy_port_math_log_data;

#define POW_LOG_TABLE_BITS 7
#define POW_LOG_POLY_ORDER 8
extern "C" const struct pow_log_data
{
  double ln2hi;
  double ln2lo;
  double poly[POW_LOG_POLY_ORDER - 1]; /* the first coefficient is 1 */
  struct
  {
    double invc, pad, logc, logctail; /* pad allows faster indexing */
  } tab[1 << POW_LOG_TABLE_BITS];
} zorvy_port_math_pow_log_data;

#define WANT_ROUNDING 1
#define TOINT_INTRINSICS 0

#define predict_true(x) __builtin_expect (!!(x), 1)
#define predict_false(x) __builtin_expect (x, 0)

static inline uint64_t
asuint64 (double f)
{
  uint64_t i;
  memcpy (&i, &f, sizeof (i));
  return i;
}

static inline double
asdouble (uint64_t i)
{
  double f;
  memcpy (&f, &i, sizeof (f));
  return f;
}

static inline double
eval_as_double (double x)
{
  return x;
}

/* Keeps the compiler from folding or moving an expression whose floating-point side effect matters. */
static inline double
fp_barrier (double x)
{
  volatile double y = x;
  return y;
}

static inline void
fp_force_eval (double x)
{
  volatile double y;
  y = x;
  (void) y;
}

#define FORCE_EVAL(x) fp_force_eval ((double) (x))

#define EXTRACT_WORDS(hi, lo, d)                                                                                       \
  do                                                                                                                   \
  {                                                                                                                    \
    uint64_t bits_ = asuint64 (d);                                                                                     \
    (hi) = (uint32_t) (bits_ >> 32);                                                                                   \
    (lo) = (uint32_t) bits_;                                                                                           \
  } while (0)
#define GET_HIGH_WORD(hi, d) ((hi) = (uint32_t) (asuint64 (d) >> 32))
#define GET_LOW_WORD(lo, d) ((lo) = (uint32_t) asuint64 (d))
#define INSERT_WORDS(d, hi, lo) ((d) = asdouble (((uint64_t) (hi) << 32) | (uint32_t) (lo)))
#define SET_HIGH_WORD(d, hi) INSERT_WORDS (d, hi, (uint32_t) asuint64 (d))
#define SET_LOW_WORD(d, lo) INSERT_WORDS (d, asuint64 (d) >> 32, lo)

static inline double
zorvy_port_math_xflow (uint32_t sign, double y)
{
  return eval_as_double (fp_barrier (sign ? -y : y) * y);
}

static inline double
zorvy_port_math_oflow (uint32_t sign)
{
  return zorvy_port_math_xflow (sign, 0x1p769);
}

static inline double
zorvy_port_math_uflow (uint32_t sign)
{
  return zorvy_port_math_xflow (sign, 0x1p-767);
}

static inline double
zorvy_port_math_invalid (double x)
{
  return (x - x) / (x - x);
}

static inline double
zorvy_port_math_divzero (uint32_t sign)
{
  return fp_barrier (sign ? -1.0 : 1.0) / 0.0;
}

#endif /* ZORVY_PORT_OWN_MATH && __cplusplus */
#endif /* !ZORVY_PORT_MATH_H */
