#ifndef XFM_HOST_PARSE_NUMBER_H
#define XFM_HOST_PARSE_NUMBER_H

#ifdef __cplusplus
extern "C" {
#endif

/* The decimal number a text starts with, as an edit box holds it: leading
 * blanks, an optional sign, digits with an optional point and fraction, an
 * optional exponent ("1.5e3"); whatever follows is ignored, and a text
 * without digits reads as 0. Beyond the range of a real the result is
 * infinite (or 0); it is never NaN. The same steps on every target give the
 * same bits. */
double parseDecimal(const char *text);

#ifdef __cplusplus
}
#endif

#endif
