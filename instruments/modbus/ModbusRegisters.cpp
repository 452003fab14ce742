/*
 * Supplies the register numbers of the furnace controller models from a constant list that is
 * built on the first call and handed out by reference afterwards.
 */
#include "instruments/modbus/ModbusRegisters.h"

namespace tyrne {

const QList<TControllerAddresses>& ControllerAddresses() {
  static const QList<TControllerAddresses> list = [] {
    TControllerAddresses e;
    e.Model = "Eurotherm 2400 serie";
    e.Temperature = 1;
    e.TargetSetpoint = 0;
    e.WorkingSetPoint = 0;
    e.SPSelected = 15;
    e.SP1 = 24;
    e.SP2 = 25;
    e.Proportional = 6;
    e.Integral = 8;
    e.Derivate = 9;
    e.WorkingOutput = 3;
    e.RampRate = 0;
    e.PContribute = 214;
    e.IContribute = 55;
    e.DContribute = 116;
    e.ThermocoupleType = 12990;
    e.ModelAddr = 122;
    // A further model needs its own filled entry in this list.
    return QList<TControllerAddresses>{e};
  }();
  return list;
}

}  // namespace tyrne
