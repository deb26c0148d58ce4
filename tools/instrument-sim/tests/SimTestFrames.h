#pragma once
// Frames as the program sends them, for the simulator's tests.

#include <QByteArray>
#include <initializer_list>

inline QByteArray simFrame(const char *letters, std::initializer_list<int> parameters) {
    QByteArray f("$");
    f.append(letters, 2);
    for (int p : parameters)
        f.append(char(p));
    f.append('\r');
    return f;
}

inline QByteArray simFrame(const char *letters, const char *dashes) {
    QByteArray f("$");
    f.append(letters, 2);
    f.append(dashes, 4);
    f.append('\r');
    return f;
}
