#include "stoCoGemTourismJobProvider.h"

stoCoGemTourismJobProvider::stoCoGemTourismJobProvider() { BindPool("STOCOGEMTOURISMJOBPROVIDER"); }

stoCoGemTourismJobProvider::~stoCoGemTourismJobProvider() = default;
