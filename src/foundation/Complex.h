#pragma once
// A complex number of the spectral code: real part then imaginary part, (0, 0)
// when new.

struct Complex {
    double realPart = 0.0;
    double imaginaryPart = 0.0;

    friend bool operator==(const Complex &, const Complex &) = default;
};
