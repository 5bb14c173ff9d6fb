#!/usr/bin/env python3
"""Plays the whole game from an empty save against a real Nakama, by taps alone, as a tester would before a release.

  tools/play_through.py [--nakama BIN] [--driver BIN] [--out DIR] [--levels N] [--phases LIST]

It starts Nakama with a throwaway database (server/tests/nakama/serve, with the support team's module beside the
shipped one) and the game in the driver (the release build's by default), each phase a start of its own on the same
save, its date carried on from the last. Its phases: the main levels (`tour`), a purchase of each kind in the test
store (the shop's, the starter pack, the chain offer and the pack beside the continue popup of a level lost on
purpose), the default story to its coming-soon stage (`journey`, with a stop to buy the energy offer once its repair
is done), the special story in its window of the month with its ticket sale, a week of days with a level or two each
(the live events and offers as they come), a second profile of the same device restoring the save, and the account
deleted by the support team's notice. It checks that the restored level and
story stage match the server's copy, that the deletion leaves the server no account and no copy, and that no phase
logs an error. It prints, and writes to DIR/report.json, the counts of the run: levels won and lost, repairs, event
rewards, purchases and uploads.
"""

import argparse
import base64
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
from collections import Counter

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SERVER_KEY = "defaultkey"
HTTP_KEY = "defaulthttpkey"
SIZE = "540x960"


class Failure(Exception):
    pass


class Nakama:
    """The server, and what the support team's tools can ask of it."""

    def __init__(self, program, log):
        self.process = subprocess.Popen(
            [os.path.join(ROOT, "server/tests/nakama/serve"), "--nakama", program,
             "--modules", os.path.join(ROOT, "server/modules"),
             "--modules", os.path.join(ROOT, "server/tests/support"), "--log", log, "--until-stdin-closes"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        for line in self.process.stdout:
            found = re.match(r"listening on (\S+)", line)
            if found:
                self.address = found.group(1)
                return
        raise Failure("Nakama did not start")

    def stop(self):
        self.process.stdin.close()
        self.process.wait(60)

    def call(self, method, path, body=None, token=None, basic=False):
        request = urllib.request.Request(f"http://{self.address}{path}", method=method,
                                         data=None if body is None else json.dumps(body).encode())
        request.add_header("Content-Type", "application/json")
        if basic:
            request.add_header("Authorization", "Basic " + base64.b64encode(f"{SERVER_KEY}:".encode()).decode())
        elif token:
            request.add_header("Authorization", "Bearer " + token)
        try:
            with urllib.request.urlopen(request, timeout=30) as answer:
                return answer.status, json.loads(answer.read() or b"{}")
        except urllib.error.HTTPError as error:
            return error.code, json.loads(error.read() or b"{}")

    def session(self, device_id):
        """The account's session token, or None when the device has no account."""
        status, answer = self.call("POST", "/v2/account/authenticate/device?create=false", {"id": device_id},
                                   basic=True)
        return answer["token"] if status == 200 else None

    def summary(self, device_id):
        """What the game compares with its own save: the level, the active stage, the last repair, the version."""
        token = self.session(device_id)
        if not token:
            return None
        # A procedure called with a session takes its payload as a JSON string.
        status, answer = self.call("POST", "/v2/rpc/read_storage_info_objects", "{}", token=token)
        if status != 200:
            raise Failure(f"the summary answered {status}: {answer}")
        for entry in json.loads(answer["payload"]):
            if entry["collection"] == "MainProgress":
                return dict(json.loads(entry["value"]), version=entry["version"])
        return {}

    def user_id(self, device_id):
        token = self.session(device_id)
        claims = token.split(".")[1]
        return json.loads(base64.urlsafe_b64decode(claims + "=" * (-len(claims) % 4)))["uid"]

    def notify(self, user_id, code, subject):
        status, answer = self.call("POST", f"/v2/rpc/support_notify?http_key={HTTP_KEY}&unwrap",
                                   {"user_id": user_id, "subject": subject, "content": {}, "code": code})
        if status != 200:
            raise Failure(f"the notice answered {status}: {answer}")

    def stored_copy(self, device_id):
        status, answer = self.call("POST", f"/v2/rpc/support_read_progress?http_key={HTTP_KEY}&unwrap",
                                   {"device_id": device_id})
        return answer if status == 200 else None


class Game:
    """One start of the game in the driver, on the save folder."""

    def __init__(self, run, save, seed, now):
        self.run = run
        self.save = save
        arguments = [run.driver, "--data", save, "--server", run.nakama.address, "--server-key", SERVER_KEY,
                     "--size", SIZE, "--seed", str(seed), "--now", now, "--no-draw"]
        self.process = subprocess.Popen(arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=open(run.log, "a"), text=True, bufsize=1)
        self.errors = []

    def do(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline()
        if not answer:
            raise Failure(f"the game ended at \"{line}\"")
        answer = json.loads(answer)
        if line == "state":
            self.errors += answer.get("errors", [])
        return answer

    def must(self, line):
        answer = self.do(line)
        if not answer.get("ok"):
            raise Failure(f"\"{line}\": {answer.get('error') or json.dumps(answer)[:2000]}")
        return answer

    def state(self):
        return self.do("state")

    def tappable(self, text=""):
        return [node for node in self.must("tree " + text)["nodes"] if node.get("tappable")]

    def can_tap(self, path):
        return any(node["path"].endswith(path) for node in self.tappable(path.split("/")[-1]))

    def tap(self, path, wait=1.5):
        answer = self.do("tap " + path)
        self.do(f"wait {wait}")
        return answer.get("ok", False)

    def tap_centre(self, node, wait=0.5):
        x, y, w, h = node["rect"]
        self.do(f"tap {x + w / 2} {y + h / 2}")
        self.do(f"wait {wait}")

    def popups(self):
        return [node for node in self.tappable() if node["path"].startswith("ViewRoot/Popups/")]

    def calm(self, rounds=30):
        """Answers the popups on top as a player who wants the bare main screen: takes what is offered, then closes.
        A popup may come a moment late, so the screen counts as calm once it stayed bare for two seconds."""
        bare = 0
        for _ in range(rounds):
            popups = self.popups()
            if not popups:
                bare += 1
                if bare == 3:
                    return True
                self.do("wait 1")
                continue
            bare = 0
            names = {node["path"].split("/")[-1]: node for node in popups}
            for name in ("Claim", "Collect", "Continue", "Tap", "Close", "Ok", "Later", "No"):
                if name in names:
                    self.tap_centre(names[name], 2)
                    break
            else:
                self.do("wait 1")
        return not self.popups()

    def quit(self):
        self.errors += self.do("state").get("errors", [])
        self.process.stdin.close()
        try:
            self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.process.kill()
        return self.errors


class Run:
    def __init__(self, args):
        self.driver = args.driver
        self.out = args.out
        self.log = os.path.join(args.out, "game.log")
        self.nakama = Nakama(args.nakama, os.path.join(args.out, "nakama.log"))
        self.save = os.path.join(args.out, "first")
        os.makedirs(self.save, exist_ok=True)
        self.report = {"phases": {}}
        self.seed = 0
        self.problems = []

    def now(self, save=None):
        """The game's date as its last start left it, a minute on."""
        last = "2026-03-02T12:00:00Z"
        analytics = os.path.join(save or self.save, "analytics.jsonl")
        if os.path.exists(analytics):
            with open(analytics) as lines:
                for line in lines:
                    last = json.loads(line).get("time", last)
        moment = datetime.datetime.fromisoformat(last.replace("Z", "")[:19]) + datetime.timedelta(minutes=1)
        return moment.strftime("%Y-%m-%dT%H:%M:%SZ")

    def start(self, save=None, now=None):
        self.seed += 1
        return Game(self, save or self.save, self.seed, now or self.now(save))

    def phase(self, name, play, save=None, now=None):
        started = time.monotonic()
        game = self.start(save, now)
        try:
            game.must("wait 5")
            result = play(game)
        except Failure as failure:
            result = {"failed": str(failure)}
            self.problems.append(f"{name}: {failure}")
        errors = game.quit()
        if errors:
            self.problems.append(f"{name}: errors logged: {errors[:5]}")
        result = dict(result or {}, seconds=round(time.monotonic() - started), errors=len(errors))
        # The save as the phase left it, to start a later phase from by hand.
        shutil.copytree(game.save, os.path.join(self.out, "after " + name), dirs_exist_ok=True)
        self.report["phases"][name] = result
        print(f"[{name}] {json.dumps(result)[:1500]}", flush=True)
        return result


def play_levels(game, count):
    """Plays so many levels; the tour ends on the next level's board, so the game then starts over on the main
    screen, as a player who closed it there would find it."""
    answer = game.must(f"tour {count}")
    game.must("restart")
    game.must("wait 5")
    return answer


def levels(count):
    def play(game):
        answer = game.must(f"tour {count}")
        game.must("wait 5")
        return {key: answer[key] for key in ("passed", "deeds", "warnings", "seconds") if key in answer}
    return play


ENERGY_OFFER = json.loads("\n".join(line for line in open(os.path.join(ROOT, "assets/remote/energy_offer_config.json"))
                                    if not line.lstrip().startswith("//")))


def repair_done(game, stage, repair):
    """Whether the save holds the repair of that stage as done to its end."""
    progress = json.loads(game.must(f"pref {stage}").get("value") or "{}")
    return any(saved.get("id") == repair and saved.get("status") in (2, "Complete")
               for saved in progress.get("repairs", []))


def story(game):
    """The default story to its coming-soon stage. The energy offer stands on the story's screen once its repair is
    done, until the last stage: the journey stops there, once, for the player to buy a deal."""
    answers = []
    bought, missed = [], []
    repairs = 0
    while not repair_done(game, ENERGY_OFFER["StageId"], ENERGY_OFFER["RepairId"]) and len(answers) < 60:
        answers.append(game.must(f"journey {repairs + 1}"))
        if answers[-1].get("stage") == "story_coming_soon" or answers[-1]["repairs"] == repairs:
            break
        repairs = answers[-1]["repairs"]
    if repair_done(game, ENERGY_OFFER["StageId"], ENERGY_OFFER["RepairId"]):
        game.must("store answer Ask")
        buy_energy_offer(game, bought, missed)
    answers.append(game.must("journey"))
    game.must("wait 5")
    last = answers[-1]
    deeds = Counter()
    for answer in answers:
        deeds.update(answer.get("deeds", {}))
    result = {key: last.get(key) for key in ("levels", "repairs", "of_repairs", "stage", "warnings")}
    # Each journey counts the stages it saw itself; the save keeps those visited on all of them.
    roadmap = json.loads(game.must("pref RoadmapPersistent").get("value") or "{}").get("StageStatus", {})
    visited = sum(1 for status in roadmap.values() if status in (2, "Visited"))
    return dict(result, stages_visited=visited, stages=len(roadmap),
                purchases=sum(answer.get("purchases", 0) for answer in answers), journeys=len(answers),
                deeds=dict(deeds), bought=bought, missed=missed)


def buy_energy_offer(game, bought, missed):
    """On the story's screen: the offer's popup, open by itself at the first repair of the day or by its button,
    and its first deal bought."""
    for _ in range(20):
        state = game.state()
        if state["state"] == "StoryState" and (game.tappable("EnergyOfferButton") or
                                               "IEnergyOfferPopupView" in state["views"]):
            break
        if state["state"] != "StoryState" and game.can_tap("GoStoryButton/Button"):
            game.tap("GoStoryButton/Button", 4)
        elif game.popups() and "IEnergyOfferPopupView" not in state["views"]:
            game.calm(2)
        else:
            game.do("wait 1")
    if "IEnergyOfferPopupView" not in game.state()["views"]:
        buttons = game.tappable("EnergyOfferButton")
        if not buttons:
            missed.append("EnergyOfferButton")
            return
        game.tap_centre(buttons[-1], 3)
    if pay(game, "EnergyOfferPopup/Panel/Deals/One/Buy"):
        bought.append("EnergyOfferPopup")
    else:
        missed.append("EnergyOfferPopup")
    game.calm()


def special_window(after):
    """10:00 on the second Friday of the month, after `after`, or of the next month."""
    moment = datetime.datetime.fromisoformat(after.replace("Z", ""))
    for months in range(3):
        year, month = moment.year + (moment.month - 1 + months) // 12, (moment.month - 1 + months) % 12 + 1
        first = datetime.datetime(year, month, 1, 10)
        friday = first + datetime.timedelta(days=(4 - first.weekday()) % 7 + 7)
        if friday > moment:
            return friday.strftime("%Y-%m-%dT%H:%M:%SZ")
    raise Failure("no special story window ahead")


def special_stages(game):
    """The special story's stages by their status: visited (2) once played through."""
    return json.loads(game.must("pref StorySpecialRoadmap").get("value") or "{}").get("StageStatus", {})


def special_done(game):
    stages = special_stages(game)
    return bool(stages) and all(status in (2, "Visited") for status in stages.values())


def special_story(game):
    """Opens the special story from its popup or button, pays its marks and taps through what is said, stage after
    stage, and plays levels for tickets while it has too few; until its chapter is done or the window closes."""
    starts = taps = levels = unpaid = 0
    bar = ""
    bought, missed = [], []
    game.must("store answer Ask")
    deadline = time.monotonic() + 1200
    while time.monotonic() < deadline and taps < 4000 and levels < 80:
        taps += 1
        if special_done(game) and not game.popups():
            break
        state = game.state()
        if "IStorySpecialPopupView" in state["views"]:
            labels = game.must("tree StorySpecialPopup/Panel/Bar/Label")["nodes"]
            bar = labels[0].get("text", bar) if labels else bar
            for button in ("StorySpecialPopup/Panel/Start", "StorySpecialConversion/Panel/Continue",
                           "StorySpecialInfoPopup/Panel/Continue", "Tap"):
                if game.can_tap(button):
                    starts += button.endswith("Start")
                    game.tap(button, 3)
                    break
            else:
                if bar.split(" / ")[0] == bar.split(" / ")[-1] and bar:
                    game.calm()
                    break
                if game.can_tap("StorySpecialPopup/Panel/Close"):
                    game.tap("StorySpecialPopup/Panel/Close", 2)
                    # Too few tickets: levels bring more.
                    levels += 1
                    play_levels(game, 1)
                else:
                    game.do("wait 1")
            continue
        if "ITicketSaleOfferPopupView" in state["views"]:
            # Short of tickets, the sale offers some: bought once, then closed.
            if not bought and pay(game, "TicketSalePopup/Panel/Deals/One/Buy"):
                bought.append("TicketSalePopup")
            game.calm(3)
            continue
        if game.popups() and state["state"] != "StoryState":
            game.calm(1)
            continue
        if state["state"] == "StoryState":
            if game.popups() and not game.tappable("QuestMark/Button"):
                game.calm(1)
                continue
            marks = game.tappable("QuestMark/Button")
            if marks and unpaid < 3:
                tickets = game.must("pref Tickets").get("value")
                game.tap_centre(marks[0], 1)
                unpaid = unpaid + 1 if game.must("pref Tickets").get("value") == tickets else 0
            elif marks and game.can_tap("GoMainScreenButton/Button"):
                # A mark that the tickets do not pay for: levels bring more.
                game.tap("GoMainScreenButton/Button", 3)
                game.calm()
                levels += 2
                unpaid = 0
                play_levels(game, 2)
            elif game.can_tap("GoMainScreenButton/Button"):
                game.tap("GoMainScreenButton/Button", 3)
            else:
                game.do(f"tap 270 {960 * 0.78}")
                game.do("wait 0.5")
            continue
        if game.can_tap("GoStorySpecialButton/Button"):
            game.tap("GoStorySpecialButton/Button", 3)
            continue
        if bar and bar.split(" / ")[0] == bar.split(" / ")[-1]:
            break
        levels += 1
        play_levels(game, 1)
    if not bought:
        buy_offer(game, "TicketSaleButton", "/Buy", bought, missed)
    tickets = game.must("pref Tickets").get("value")
    if not special_done(game):
        raise Failure(f"the special story stopped at {bar} after {levels} levels for tickets")
    stages = special_stages(game)
    return {"stage_starts": starts, "stages_visited": sum(1 for status in stages.values() if status in (2, "Visited")),
            "levels": levels, "taps": taps, "tickets": tickets, "bought": bought, "missed": missed}


def week(game):
    days = []
    bought = []
    for day in range(7):
        game.must("clock 86400")
        game.must("wait 10")
        game.calm()
        answer = play_levels(game, 2)
        days.append(answer.get("passed"))
        game.calm()
        if "ChainOfferButton" not in bought and game.tappable("ChainOfferButton"):
            game.must("store answer Ask")
            buy_offer(game, "ChainOfferButton", "/Buy", bought, [])
        # The energy offer stands on the story's screen once its repair is done, whole again every day.
        if "EnergyOfferButton" not in bought and game.tap("GoStoryButton/Button", 6):
            game.calm()
            if game.tappable("EnergyOfferButton"):
                game.must("store answer Ask")
                buy_offer(game, "EnergyOfferButton", "/Buy", bought, [])
            game.tap("GoMainScreenButton/Button", 4)
            game.calm()
    return {"passed_by_day": days, "bought": bought}


def paid(game):
    """The purchases the test store has been paid for, as it keeps them beside the save."""
    try:
        with open(os.path.join(game.save, "store.json")) as file:
            return [purchase["ProductId"] for purchase in json.load(file).get("Paid", [])]
    except (OSError, ValueError):
        return []


def pay(game, buy_button):
    """Taps a buy button, then the test store's Buy, and answers the thanks: whether the store was paid."""
    buttons = game.tappable(buy_button.split("/")[-1])
    buttons = [node for node in buttons if node["path"].endswith(buy_button) and "/Popups/" in node["path"]]
    if not buttons:
        return False
    # The highest on the screen: the chain offer's steps move up as they are taken.
    buttons.sort(key=lambda node: node["rect"][1])
    before = len(paid(game))
    game.tap_centre(buttons[0], 2)
    if not game.can_tap("StoreDialog/Panel/Buy"):
        # A free step, taken with its reward panel.
        for _ in range(6):
            panel = game.tappable("RewardPanel/Tap")
            if panel:
                game.tap_centre(panel[0], 2)
            game.do("wait 1")
        return False
    game.tap("StoreDialog/Panel/Buy", 1)
    for _ in range(20):
        if game.can_tap("PurchaseResultPopup/Ok"):
            game.tap("PurchaseResultPopup/Ok", 2)
        if len(paid(game)) > before and not game.tappable("PurchaseResultPopup"):
            return True
        game.do("wait 0.5")
    return len(paid(game)) > before


def buy_offer(game, opener, buy_button, bought, missed):
    """Opens an offer by its button on the screen and buys its first deal for money, taking the free ones before it
    (the chain offer's first steps)."""
    game.calm()
    buttons = game.tappable(opener)
    if not buttons:
        missed.append(opener)
        return
    game.tap_centre(buttons[-1], 3)
    for _ in range(4):
        if pay(game, buy_button):
            bought.append(opener)
            break
        if not game.tappable(buy_button.split("/")[-1]):
            missed.append(opener)
            break
    else:
        missed.append(opener)
    game.calm()


def buy_in_shop(game, product, scrolled, bought, missed):
    game.calm()
    if not (game.tap("Bar/Settings", 2) and game.tap("MenuPopup/Drawer/Column/Store", 3)):
        missed.append(product)
        return
    if scrolled:
        game.must("drag 270 800 270 200")
        game.must("wait 2")
    (bought if pay(game, f"{product}/Buy") else missed).append(product)
    game.calm()


def lose_a_level(game):
    """Starts the next level and fills the tray with tiles of which it holds fewer than two, as a careless player
    loses: until the continue popup asks for coins. Whether it came."""
    game.calm()
    if not game.tap("GoMahjongButton/Play", 4):
        return False
    for _ in range(60):
        if continue_asked(game):
            return True
        if game.popups():
            # The continue popup on its way, or what a level opens with: a timed level's start, a tutorial's tap.
            game.do("wait 1")
            if continue_asked(game):
                return True
            game.calm(2)
        board = game.do("board")
        if not board.get("ok"):
            game.do("wait 1")
            continue
        held = Counter(board.get("row", []))
        free = [tile for tile in board.get("tiles", []) if tile.get("free")]
        fits = [tile for tile in free if held[tile["type"]] < 2] or free
        if not fits:
            game.do("wait 1")
            continue
        game.do(f"tap {fits[0]['x']} {fits[0]['y']}")
        game.do("wait 0.4")
    return continue_asked(game)


def continue_asked(game):
    return any("ContinuePopup/" in node["path"] for node in game.tappable("Close"))


def buy_comeback_pack(game, bought, missed):
    """The pack beside the continue popup of a lost level, bought by its button; then the level is given up."""
    if not lose_a_level(game):
        missed.append("ComebackOffer")
        return
    for _ in range(10):
        if any(node["path"].endswith("ComebackOffer/Panel/Buy") for node in game.tappable("Buy")):
            break
        game.do("wait 0.5")
    buttons = [node for node in game.tappable("Buy") if node["path"].endswith("ComebackOffer/Panel/Buy")]
    before = len(paid(game))
    if buttons:
        game.tap_centre(buttons[0], 2)
        if game.tap("StoreDialog/Panel/Buy", 1):
            for _ in range(20):
                if game.can_tap("PurchaseResultPopup/Ok"):
                    game.tap("PurchaseResultPopup/Ok", 2)
                if len(paid(game)) > before and not game.tappable("PurchaseResultPopup"):
                    break
                game.do("wait 0.5")
    (bought if len(paid(game)) > before else missed).append("ComebackOffer")
    # The level is given up: the continue popup and the retry popup closed, back to the main screen.
    for _ in range(10):
        for button in ("ContinuePopup/Close", "RetryPopup/Close"):
            if game.do("tap " + button).get("ok"):
                game.do("wait 2")
                break
        else:
            if game.can_tap("GoMahjongButton/Play"):
                break
            game.do("wait 1")
    game.calm()


def purchases(game):
    bought = []
    missed = []
    game.must("store answer Ask")
    game.calm()
    for product, scrolled in (("no_ads.1", False), ("pack_small.1", False), ("coins_1000.1", True)):
        buy_in_shop(game, product, scrolled, bought, missed)
    buy_offer(game, "StarterPackButton", "StarterPack/Panel/Buy", bought, missed)
    buy_offer(game, "ChainOfferButton", "/Buy", bought, missed)
    # The energy offer stands on the story's screen once its repair is done, which the story's phase buys.
    buy_comeback_pack(game, bought, missed)
    game.must("wait 5")
    return {"bought": bought, "missed": missed, "ungranted": game.must("stored").get("purchases"), "paid": paid(game)}


def restore(run, device_id):
    second = os.path.join(run.out, "second")
    os.makedirs(second, exist_ok=True)
    shutil.copy(os.path.join(run.save, "device_id"), os.path.join(second, "device_id"))
    server = run.nakama.summary(device_id)

    def look(game):
        game.must("wait 20")
        endless = json.loads(game.must("pref InfinityLevels").get("value") or "{}").get("LevelProgress", 0)
        level = int(game.must("pref MahjongLevel").get("value") or 0) + int(endless or 0)
        roadmap = json.loads(game.must("pref RoadmapPersistent").get("value") or "{}")
        active = sorted(id for id, status in roadmap.get("StageStatus", {}).items() if status in ("Active", 1))
        return {"level": level, "stage": active[0] if active else "", "server": server}

    result = run.phase("second profile", look, save=second, now=run.now())
    return second, result


def delete(run, save, device_id):
    user = run.nakama.user_id(device_id)
    run.nakama.notify(user, 2, "AccountDeletion")

    def answer(game):
        for _ in range(30):
            if game.can_tap("AccountDeletedPopup/Panel/Button") or game.tappable("AccountDeleted"):
                node = game.tappable("AccountDeleted")[-1]
                game.tap_centre(node, 5)
                break
            game.do("wait 1")
        else:
            raise Failure("no popup of the deletion")
        return {}

    result = run.phase("deletion", answer, save=save, now=run.now(save))
    result.update(account_after=run.nakama.session(device_id) is not None,
                  copy_after=run.nakama.stored_copy(device_id))
    return result


# Besides the events' rewards: a solo event's last stage paid, the calendar's card and the comeback reward claimed.
PAYOFFS = ("solo_event_completed", "daily_reward_collect", "back_reward_collect")


def counts(run, saves):
    events = Counter()
    for save in saves:
        path = os.path.join(save, "analytics.jsonl")
        if os.path.exists(path):
            with open(path) as lines:
                events.update(json.loads(line)["event"] for line in lines)
    with open(run.log) as log:
        uploads = sum(1 for line in log if "Version after send" in line)
    # As the test store was paid: the offers beside the continue popup sell without the shop's analytics.
    bought = []
    for save in saves:
        try:
            with open(os.path.join(save, "store.json")) as file:
                bought += [purchase["ProductId"] for purchase in json.load(file).get("Paid", [])]
        except (OSError, ValueError):
            pass
    return {"won": events["level_completed"], "lost": events["level_failed"],
            "purchases": len(bought), "bought": bought, "uploads": uploads,
            "event_rewards": {name: count for name, count in events.items()
                              if name.endswith("_reward") or name in PAYOFFS},
            "analytics": dict(events.most_common())}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--nakama", default=os.environ.get("NAKAMA"), help="the Nakama program (default: $NAKAMA)")
    parser.add_argument("--driver", default=os.path.join(ROOT, "build/release/bin/pelagrin-drive"))
    parser.add_argument("--out", help="the folder of the saves, the logs and the report (default: a new one)")
    parser.add_argument("--levels", type=int, default=60)
    parser.add_argument("--phases", default="levels,purchases,story,special,week,restore,delete")
    args = parser.parse_args()
    if not args.nakama:
        parser.error("give --nakama or set NAKAMA to the Nakama program")
    args.out = args.out or tempfile.mkdtemp(prefix="pelagrin-play-through-")
    os.makedirs(args.out, exist_ok=True)
    phases = args.phases.split(",")
    run = Run(args)
    print(f"Nakama on {run.nakama.address}; saves and logs in {args.out}", flush=True)
    try:
        if "levels" in phases:
            run.phase("levels", levels(args.levels))
        if "purchases" in phases:
            run.phase("purchases", purchases)
        if "story" in phases:
            run.phase("story", story)
        if "special" in phases:
            run.phase("special story", special_story, now=special_window(run.now()))
        if "week" in phases:
            run.phase("week", week)
        with open(os.path.join(run.save, "device_id")) as file:
            device_id = file.read().strip()
        second = run.save
        if "restore" in phases:
            second, restored = restore(run, device_id)
            server = restored.get("server") or {}
            if restored.get("level") != server.get("MahjongLevel"):
                run.problems.append(f"restored level {restored.get('level')} against the server's {server}")
            if restored.get("stage") != server.get("ActiveStageId"):
                run.problems.append(f"restored stage {restored.get('stage')} against the server's {server}")
        if "delete" in phases:
            deleted = delete(run, second, device_id)
            if deleted["account_after"] or deleted["copy_after"]:
                run.problems.append(f"the deletion left {deleted}")
    finally:
        run.report["counts"] = counts(run, [run.save, os.path.join(args.out, "second")])
        run.report["problems"] = run.problems
        run.nakama.stop()
        with open(os.path.join(args.out, "report.json"), "w") as file:
            json.dump(run.report, file, indent=1)
    print(json.dumps({"counts": run.report["counts"], "problems": run.problems}, indent=1))
    return 1 if run.problems else 0


if __name__ == "__main__":
    sys.exit(main())
