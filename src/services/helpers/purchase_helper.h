#pragma once

class Database;
class DatabaseService;

class PurchaseHelper
{
public:
    PurchaseHelper(Database &db, DatabaseService &service) : m_db(db), m_service(service) {}

private:
    Database &m_db;
    DatabaseService &m_service;
};
