// A pooled list (SharedList) taken for one scope and given back at its end.
#pragma once

#include "foundation/SharedList.h"

template <class T>
class ScopedList {
public:
    ScopedList() : mList(SharedList<T>::GetList()) {}
    ~ScopedList() { SharedList<T>::PutList(mList); }
    ScopedList(const ScopedList&) = delete;
    ScopedList& operator=(const ScopedList&) = delete;
    SharedList<T>& operator*() const { return *mList; }
    SharedList<T>* operator->() const { return mList; }

private:
    SharedList<T>* mList;
};
