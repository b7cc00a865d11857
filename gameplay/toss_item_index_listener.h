#pragma once
// Implemented by a component that wants to know which item template the toss
// controller has just spawned (the help animation shows the matching gesture).
class TossItemIndexListener {
 public:
  virtual ~TossItemIndexListener() = default;
  virtual void SetIndex(int index) = 0;
};
