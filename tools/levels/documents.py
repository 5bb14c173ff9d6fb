"""Writes a stage's tiles and blockers in the game's level format, and reads them back."""

from model import OPTIONS, Blocker, DesignError, Mechanic, Tile


def write_stage(tiles, blockers, mechanics, triplets, prefix):
    """`triplets` maps each dealt face to its number of triplets, in dealing order."""
    guids = {tile: {"Value": f"{prefix}{index}"} for index, tile in enumerate(tiles)}
    depth = len({tile.layer for tile in tiles})
    generator = {
        "chips": [
            {"type": face, "groups": count, "range": {"Min": 0, "Max": depth}, "priority": priority}
            for priority, (face, count) in enumerate(triplets.items(), 1)
        ],
        "AssignedTypes": [_assigned(face) for face in sorted({tile.face for tile in tiles if tile.face})],
    }
    options = {"ActiveMechanics": mechanics}
    for blocker in blockers:
        member, entries = OPTIONS[blocker.mechanic]
        entry = _write_blocker(blocker, [guids[tile] for tile in blocker.tiles])
        options.setdefault(member, {entries: []})[entries].append(entry)
    locations = [_location(tile, guids[tile]) for tile in tiles]
    return {"Level": {"chipsLocations": locations}, "Generator": generator, "MechanicsOptions": options}


def read_stage(stage):
    """Returns the tiles and the blockers of a stage's document."""
    tiles = {}
    for location in stage["Level"]["chipsLocations"]:
        if not isinstance(location, dict) or "Position" not in location:
            raise DesignError(f"a tile has no Position: {location}")
        guid, position = location["CardGuid"]["Value"], location["Position"]
        if guid in tiles:
            raise DesignError(f"two tiles are named '{guid}'")
        face = location.get("AssignedType", {}).get("Type", "")
        tiles[guid] = Tile(position["x"], position["y"], location["Layer"], face=face)

    blockers = []
    for mechanic, (member, entries) in OPTIONS.items():
        for entry in stage["MechanicsOptions"].get(member, {}).get(entries, []):
            guids = [guid["Value"] for guid in _blocker_guids(mechanic, entry)]
            if not guids or any(guid not in tiles for guid in guids):
                raise DesignError(f"{mechanic.name} refers to no tile: {guids}")
            targets = [tiles[guid] for guid in guids]
            blockers.append(Blocker(mechanic, targets, tuple(entry.get("Parts", ())), entry.get("Opened", False)))
    return list(tiles.values()), blockers


def _assigned(face):
    return {"AssignedGUID": face.lower().replace(" ", "-"), "Type": face}


def _location(tile, guid):
    # Adding zero turns a reflected -0.0 into 0.0.
    location = {"Position": {"x": tile.x + 0.0, "y": tile.y + 0.0}, "Layer": tile.layer, "CardGuid": guid}
    if tile.face:
        location["AssignedType"] = _assigned(tile.face)
    return location


def _write_blocker(blocker, guids):
    match blocker.mechanic:
        case Mechanic.Chain:
            return {"Guid": guids[0], "Parts": list(blocker.parts)}
        case Mechanic.Curtain:
            return {"Guid": guids[0], "Opened": blocker.opened}
        case Mechanic.Lock:
            return {"Key": guids[1], "Lock": guids[0]}
        case Mechanic.Artifact:
            return {"Lock": guids[0], "Keys": guids[1:]}
        case Mechanic.Map:
            return {"Items": [{"Guid": guid, "Order": order} for order, guid in enumerate(guids)]}
        case Mechanic.BubbleGum:
            return {"Cards": guids}
        case Mechanic.Generator:
            return {"Generator": guids[0], "Conveyor": guids[1]}
    return guids[0]


def _blocker_guids(mechanic, entry):
    match mechanic:
        case Mechanic.Chain | Mechanic.Curtain:
            return [entry["Guid"]]
        case Mechanic.Lock:
            return [entry["Lock"], entry["Key"]]
        case Mechanic.Artifact:
            return [entry["Lock"], *entry["Keys"]]
        case Mechanic.Map:
            return [item["Guid"] for item in sorted(entry["Items"], key=lambda item: item["Order"])]
        case Mechanic.BubbleGum:
            return entry["Cards"]
        case Mechanic.Generator:
            return [entry["Generator"], entry["Conveyor"]]
    return [entry]
