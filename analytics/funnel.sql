-- Per level, on the server: starts, wins and losses, each report counted once. The per-install figures
-- (retries, first-try win rate, median time) are `splitrail report`, which walks each install's reports
-- in order.
SELECT
    level,
    countIf(event = 'GameStarted') AS starts,
    countIf(event = 'GameFinished' AND levelComplete = 1) AS wins,
    countIf(event = 'GameFinished' AND levelComplete = 0) AS losses,
    uniqExactIf(install_id, event = 'GameStarted') AS players
FROM splitrail.reports FINAL
GROUP BY level
ORDER BY toUInt32OrZero(level), level
FORMAT PrettyCompactNoEscapes
