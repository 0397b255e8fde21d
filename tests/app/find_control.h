#pragma once
// Tests reach a form's controls by their objectName, as the forms keep them private.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <cstdio>

namespace zelmora::test {

// The one control called name among the children of form, as a T. When there is none,
// more than one, or it is not a T, the test fails with a message naming the control and
// this returns nullptr.
template <class T>
T* Control(const QObject* form, const char* name) {
    const QList<QObject*> found = form->findChildren<QObject*>(QString::fromUtf8(name));
    T* control = found.size() == 1 ? dynamic_cast<T*>(found.front()) : nullptr;
    if (control) return control;
    if (found.isEmpty())
        ADD_FAILURE() << "no control named " << name << " in " << form->metaObject()->className();
    else if (found.size() > 1)
        ADD_FAILURE() << found.size() << " controls named " << name << " in "
                      << form->metaObject()->className();
    else
        ADD_FAILURE() << "the control " << name << " is a "
                      << found.front()->metaObject()->className()
                      << ", not of the type the test expects";
    // The caller is likely to crash on the null pointer: keep the message.
    std::fflush(stdout);
    return nullptr;
}

}  // namespace zelmora::test
