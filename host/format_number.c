/* Number text for the dialogs' edit boxes. Digits are truncated, never
 * rounded; a tiny bias added first makes values that a binary real holds just
 * below a short decimal (0.3) print as that decimal (".3"). Every step is a
 * 64-bit real operation, in this order, so that the text matches digit for
 * digit what the dialogs have always shown. */
#include "host/format_number.h"

#include <math.h>
#include <string.h>

typedef struct TextWriter {
    char *text;
    size_t size;
    size_t length;
} TextWriter;

/* Appends one character; returns 0 once the buffer (less its NUL) is full. */
static int put(TextWriter *w, char c)
{
    if (w->length + 1 >= w->size)
        return 0;
    w->text[w->length++] = c;
    return 1;
}

/* The leading digit of a, which is at least 0 and below 10 up to rounding. */
static int digitOf(double a)
{
    return a >= 0.0 && a < 2147483648.0 ? (int)a : 0;
}

static void finish(TextWriter *w)
{
    if (w->size > 0)
        w->text[w->length] = '\0';
}

void FormatNumber(char *text, size_t size, double value, int16_t fractionDigits)
{
    TextWriter w = {text, size, 0};
    if (size == 0)
        return;

    if (value == 0.0) {
        put(&w, '0');
        finish(&w);
        return;
    }
    if (value < 0.0) {
        put(&w, '-');
        value = -value;
    }
    if (!isfinite(value)) {
        /* Settings can hold anything a host stores; name what cannot be
         * written as digits instead of looping forever on it. */
        const char *name = isnan(value) ? "nan" : "inf";
        while (*name && put(&w, *name))
            name++;
        finish(&w);
        return;
    }

    static const union { uint64_t bits; double value; } bias = {0x3E00001000100010ull};
    double a = value + bias.value;

    double p = 1.0;
    if (a >= 1.0) {
        double t = a;
        do {
            t = t * 0.1;
            p = p * 10.0;
        } while (t >= 1.0);
    }
    double d = p * 0.1;

    while (d >= 1.0) {
        int q = digitOf(a / d);
        if (!put(&w, (char)('0' + q))) {
            finish(&w);
            return;
        }
        a = a - q * d;
        d = d * 0.1;
    }

    if (a == 0.0) {
        finish(&w);
        return;
    }

    put(&w, '.');
    for (int i = 0; i < fractionDigits; i++) {
        a = a * 10.0;
        int q = digitOf(a);
        if (!put(&w, (char)('0' + q)))
            break;
        a = a - q;
    }
    if (w.length > 0 && w.text[w.length - 1] == '.')
        w.length--;
    finish(&w);
}
