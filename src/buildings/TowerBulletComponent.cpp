#include "buildings/TowerBulletComponent.h"

#include "world/TowerComponent.h"
