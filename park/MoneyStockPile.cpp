/*
 * The contact, earning and layer calls have empty bodies, so no amount is added or kept here.
 */
#include "park/MoneyStockPile.h"

void MoneyStockPile::OnEnable() {}

void MoneyStockPile::Start() {}

void MoneyStockPile::OnTriggerEnter(engine::Collider*) {}

void MoneyStockPile::OnTriggerStay(engine::Collider*) {}

void MoneyStockPile::EarnedMoney(int, engine::Transform*) {}

void MoneyStockPile::AddMoney() {}

void MoneyStockPile::AddMoneySimple(int) {}

void MoneyStockPile::InitialCall() {}

// Returns a default-made Sequence; without co_return or co_yield this is a plain function, not a
// coroutine.
engine::Sequence MoneyStockPile::MoveObjects(engine::Handle<engine::SceneObject>) { return {}; }

engine::Sequence MoneyStockPile::ThrowAllMoneyToPlayer(engine::Handle<engine::SceneObject>) { return {}; }

void MoneyStockPile::AddStockPileLayer() {}
