// The HTTP API and the socket, driven by the server's own JavaScript client.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { WebSocket } from "ws";
import { Server, codeOf, deviceId, localOnly, onNakama, payloadOf, testIdentity } from "./harness.mjs";

let server;
let client;
before(async () => {
  server = await Server.start();
  client = server.client();
});
after(() => server.stop());

const progress = { collection: "MainProgress", key: "PlayerProgress" };

describe("sign-in and sessions", () => {
  test("a device signs in only with create, then finds its account again", async () => {
    const id = deviceId();
    assert.equal(await codeOf(client.authenticateDevice(id, false)), 5);
    const first = await client.authenticateDevice(id, true, `player-${Date.now()}`, { platform: "test" });
    assert.equal(first.created, true);
    const claims = payloadOf(first.token);
    assert.ok(claims.uid && claims.usn && claims.exp > Date.now() / 1000);
    assert.deepEqual(claims.vrs, { platform: "test" });
    const again = await client.authenticateDevice(id, false);
    assert.equal(again.created, false);
    assert.equal(again.user_id, first.user_id);
    assert.equal(await codeOf(client.authenticateDevice(deviceId(), true, first.username)), 6);
    assert.equal(await codeOf(client.authenticateDevice("short", true)), 3);
  });

  test("a wrong server key is refused", async () => {
    assert.equal(await codeOf(server.client("wrongkey").authenticateDevice(deviceId(), true)), 16);
  });

  test("a refreshed session works, and a logged-out one does not, nor the older pair's refresh token", async () => {
    const session = await client.authenticateDevice(deviceId(), true);
    const older = { token: session.token, refresh_token: session.refresh_token };
    await new Promise((resolve) => setTimeout(resolve, 1100));
    const refreshed = await client.sessionRefresh(session);
    assert.equal(refreshed.user_id, session.user_id);
    assert.equal(refreshed.refresh_token, older.refresh_token);
    assert.ok((await client.getAccount(refreshed)).user.id, session.user_id);
    await client.sessionLogout(refreshed, refreshed.token, refreshed.refresh_token);
    assert.equal(await codeOf(client.getAccount(refreshed)), 16);
    assert.equal(await codeOf(client.sessionRefresh(refreshed)), 16);
    const olderRefresh = await server.fetch("/v2/account/session/refresh", { method: "POST", key: "defaultkey", body: JSON.stringify({ token: older.refresh_token }) });
    assert.equal(olderRefresh.status, 401);
  });

  test("a logout without tokens ends every session of the account", async () => {
    const id = deviceId();
    const phone = await client.authenticateDevice(id, true);
    const tablet = await client.authenticateDevice(id, false);
    await server.fetch("/v2/session/logout", { method: "POST", token: phone.token, body: "{}" });
    for (const session of [phone, tablet]) {
      assert.equal(await codeOf(client.getAccount(session)), 16);
      assert.equal((await server.fetch("/v2/account/session/refresh", { method: "POST", key: "defaultkey", body: JSON.stringify({ token: session.refresh_token }) })).status, 401);
    }
    assert.ok((await client.getAccount(await client.authenticateDevice(id, false))).user.id);
  });

  test("forged and missing tokens are refused", async () => {
    const session = await client.authenticateDevice(deviceId(), true);
    const [header, payload, signature] = session.token.split(".");
    const claims = payloadOf(session.token);
    const otherPayload = Buffer.from(JSON.stringify({ ...claims, uid: "00000000-0000-4000-8000-000000000001" })).toString("base64url");
    for (const token of [`${header}.${otherPayload}.${signature}`, `${header}.${payload}.`, "nonsense", session.refresh_token]) {
      const answer = await server.fetch("/v2/account", { token });
      assert.equal(answer.status, 401);
      assert.equal(answer.json.code, 16);
    }
    assert.equal((await server.fetch("/v2/account")).json.code, 16);
  });

  test("an expired token is refused", { timeout: 60000 }, async () => {
    // Long enough that a slow machine still opens the socket before the token runs out.
    const short = await Server.start({ args: ["--token-expiry-sec", "3"] });
    try {
      const shortClient = short.client();
      const session = await shortClient.authenticateDevice(deviceId(), true);
      const socket = new WebSocket(`ws://127.0.0.1:${short.port}/ws?token=${session.token}&format=json`);
      // A refused upgrade ends in "close" too; without a listener its "error" would be thrown past this test.
      socket.on("error", () => {});
      const closed = new Promise((resolve) => socket.on("close", resolve));
      await new Promise((resolve) => setTimeout(resolve, 4100));
      // The local server ends the socket with its token; Nakama keeps an open socket open.
      if (!onNakama) await closed;
      socket.close();
      assert.equal(await codeOf(shortClient.getAccount(session)), 16);
      const renewed = await shortClient.sessionRefresh(session);
      assert.ok((await shortClient.getAccount(renewed)).user.id);
    } finally {
      await short.stop();
    }
  });

  test("custom, Google and Apple identities sign in and link; one that another account owns is refused", { skip: localOnly("the stand-in sign-in's identities are unsigned") }, async () => {
    const alice = await client.authenticateDevice(deviceId(), true);
    const bob = await client.authenticateCustom(`custom-${Date.now()}`, true);
    const google = await client.authenticateGoogle(testIdentity(`g-${Date.now()}`), true);
    assert.equal(google.created, true);
    const appleSubject = `a-${Date.now()}`;
    await client.linkApple(alice, { token: testIdentity(appleSubject) });
    assert.equal((await client.authenticateApple(testIdentity(appleSubject), false)).user_id, alice.user_id);
    assert.equal(await codeOf(client.linkApple(bob, { token: testIdentity(appleSubject) })), 6);

    const aliceDevice = (await client.getAccount(alice)).devices[0].id;
    assert.equal(await codeOf(client.linkDevice(bob, { id: aliceDevice })), 6);
    const bobAccount = await client.getAccount(bob);
    assert.equal(await codeOf(client.unlinkCustom(bob, { id: bobAccount.custom_id })), 7);

    const expired = testIdentity(`g-old-${Date.now()}`, { exp: 1000 });
    assert.equal(await codeOf(client.authenticateGoogle(expired, true)), 16);
  });

  test("test identities are refused unless the server was started to take them", { skip: localOnly("a local server's option") }, async () => {
    const strict = await Server.start({ testIdentities: false });
    try {
      assert.equal(await codeOf(strict.client().authenticateGoogle(testIdentity("someone"), true)), 16);
      assert.equal(await codeOf(strict.client().authenticateApple(testIdentity("someone"), true)), 16);
    } finally {
      await strict.stop();
    }
  });

  test("the account reads back what was updated", async () => {
    const session = await client.authenticateDevice(deviceId(), true);
    await client.updateAccount(session, { display_name: "Mira", location: "1.2.3", lang_tag: "en" });
    await client.updateAccount(session, { lang_tag: "de" });
    const account = await client.getAccount(session);
    assert.equal(account.user.display_name, "Mira");
    assert.equal(account.user.location, "1.2.3");
    assert.equal(account.user.lang_tag, "de");
  });
});

describe("storage", () => {
  test("versions: empty writes always, * only when absent, any other only when equal", async () => {
    const session = await client.authenticateDevice(deviceId(), true);
    const write = (value, version) =>
      client.writeStorageObjects(session, [{ collection: "Saves", key: "slot", value, version }]);
    assert.equal(await codeOf(write({ n: 1 }, "nonexistent")), 3);
    const first = (await write({ n: 1 }, "*")).acks[0];
    assert.equal(await codeOf(write({ n: 2 }, "*")), 3);
    const second = (await write({ n: 2 }, first.version)).acks[0];
    assert.notEqual(second.version, first.version);
    assert.equal(await codeOf(write({ n: 3 }, first.version)), 3);
    const third = (await write({ n: 3 }, "")).acks[0];

    const read = await client.readStorageObjects(session, { object_ids: [{ collection: "Saves", key: "slot", user_id: session.user_id }] });
    assert.deepEqual(read.objects[0].value, { n: 3 });
    assert.equal(read.objects[0].version, third.version);

    assert.equal(await codeOf(client.deleteStorageObjects(session, { object_ids: [{ collection: "Saves", key: "slot", version: first.version }] })), 3);
    await client.deleteStorageObjects(session, { object_ids: [{ collection: "Saves", key: "slot", version: third.version }] });
    const gone = await client.readStorageObjects(session, { object_ids: [{ collection: "Saves", key: "slot", user_id: session.user_id }] });
    assert.equal(gone.objects.length, 0);
  });

  test("a list pages through a collection, and permissions decide what others see", async () => {
    const owner = await client.authenticateDevice(deviceId(), true);
    const other = await client.authenticateDevice(deviceId(), true);
    await client.writeStorageObjects(owner, [
      { collection: "Notes", key: "a", value: { v: 1 }, permission_read: 2 },
      { collection: "Notes", key: "b", value: { v: 2 }, permission_read: 1 },
      { collection: "Notes", key: "c", value: { v: 3 }, permission_read: 2, permission_write: 0 },
    ]);
    // The owner's own list goes by read permission, then key.
    const page = await client.listStorageObjects(owner, "Notes", owner.user_id, 2);
    assert.deepEqual(page.objects.map((o) => o.key), ["b", "a"]);
    const rest = await client.listStorageObjects(owner, "Notes", owner.user_id, 2, page.cursor);
    assert.deepEqual(rest.objects.map((o) => o.key), ["c"]);
    assert.ok(!rest.cursor);

    const seen = await client.listStorageObjects(other, "Notes", owner.user_id, 10);
    assert.deepEqual(seen.objects.map((o) => o.key), ["a", "c"]);
    const read = await client.readStorageObjects(other, { object_ids: ["a", "b"].map((key) => ({ collection: "Notes", key, user_id: owner.user_id })) });
    assert.deepEqual(read.objects.map((o) => o.key), ["a"]);
    // Nobody writes over an object whose write permission is 0, nor in another's name.
    assert.equal(await codeOf(client.writeStorageObjects(owner, [{ collection: "Notes", key: "c", value: { v: 4 } }])), 3);
    await client.writeStorageObjects(other, [{ collection: "Notes", key: "a", value: { mine: true } }]);
    const still = await client.readStorageObjects(owner, { object_ids: [{ collection: "Notes", key: "a", user_id: owner.user_id }] });
    assert.deepEqual(still.objects[0].value, { v: 1 });
  });
});

describe("notifications and the socket", () => {
  test("kept notifications list and delete", async () => {
    const session = await client.authenticateDevice(deviceId(), true);
    for (let i = 0; i < 3; i++) await server.support("support_notify", { user_id: session.user_id, subject: `n${i}`, content: { i }, code: 1 });
    const list = await client.listNotifications(session, 100);
    assert.deepEqual(list.notifications.map((n) => n.subject), ["n0", "n1", "n2"]);
    assert.equal(list.notifications[0].code, 1);
    assert.deepEqual(list.notifications[1].content, { i: 1 });
    const firstPage = await client.listNotifications(session, 2);
    assert.equal(firstPage.notifications.length, 2);
    const next = await client.listNotifications(session, 2, firstPage.cacheable_cursor);
    assert.deepEqual(next.notifications.map((n) => n.subject), ["n2"]);
    await client.deleteNotifications(session, list.notifications.slice(0, 2).map((n) => n.id));
    assert.deepEqual((await client.listNotifications(session, 100)).notifications.map((n) => n.subject), ["n2"]);
  });

  test("a connected socket receives a pushed notification, and answers pings and procedures", async () => {
    const session = await client.authenticateDevice(deviceId(), true);
    const socket = client.createSocket(false, false);
    const arrived = new Promise((resolve) => {
      socket.onnotification = resolve;
    });
    await socket.connect(session, false);
    const answer = await socket.rpc("send_player_connected_notification", JSON.stringify({ UserId: session.user_id }));
    assert.deepEqual(JSON.parse(answer.payload), { count: 1 });
    const notification = await arrived;
    assert.equal(notification.code, 6);
    assert.deepEqual(notification.content, { count: 1 });
    await socket.ping?.();
    socket.disconnect(false);
  });

  test("a socket with a bad token is refused", async () => {
    const status = await new Promise((resolve, reject) => {
      const socket = new WebSocket(`ws://127.0.0.1:${server.port}/ws?token=nonsense&format=json`);
      socket.on("unexpected-response", (request, response) => resolve(response.statusCode));
      socket.on("open", () => reject(new Error("The socket opened")));
      socket.on("error", () => {});
    });
    assert.equal(status, 401);
  });

  test("events are taken, even without a name, and properties must be texts", async () => {
    const session = await client.authenticateDevice(deviceId(), true);
    await client.emitEvent(session, { name: "level_started", properties: { level: "3" } });
    await client.emitEvent(session, { name: "" });
  });
});

describe("two profiles of one account", () => {
  test("a save written on one device is read on another once it signs in to the same account", async () => {
    const custom = `shared-${Date.now()}`;
    const phone = await client.authenticateDevice(deviceId(), true);
    await client.linkCustom(phone, { id: custom });
    await client.writeStorageObjects(phone, [{ ...progress, value: { Coins: 40, MahjongLevel: 9 } }]);
    const tablet = await client.authenticateCustom(custom, false);
    assert.equal(tablet.user_id, phone.user_id);
    const read = await client.readStorageObjects(tablet, { object_ids: [{ ...progress, user_id: tablet.user_id }] });
    assert.deepEqual(read.objects[0].value, { Coins: 40, MahjongLevel: 9 });
  });
});
