#pragma once
// The interface's name for zw::ManagerRef (engine/manager_ref.h): a cached
// reference to a single-instance manager.
#include "engine/manager_ref.h"

template <class T>
using ManagerRef = zw::ManagerRef<T>;
